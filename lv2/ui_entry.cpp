// The UI module's one exported function: the descriptor of the X11 editor.
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "lv2/ui_instance.h"
#include "lv2/uris.h"

namespace kelvara::lv2 {
namespace {

const void* findFeature(const LV2_Feature* const* features, const char* uri) {
  for (; features != nullptr && *features != nullptr; ++features) {
    if (std::strcmp((*features)->URI, uri) == 0) return (*features)->data;
  }
  return nullptr;
}

bool hasFeature(const LV2_Feature* const* features, const char* uri) {
  for (; features != nullptr && *features != nullptr; ++features) {
    if (std::strcmp((*features)->URI, uri) == 0) return true;
  }
  return false;
}

// The host's sample rate from its options, when it gives one; 0 otherwise.
float hostSampleRate(const LV2_Feature* const* features) {
  const auto* map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
  const auto* options =
      static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options));
  if (map == nullptr || options == nullptr) return 0.0f;
  const LV2_URID sampleRate = map->map(map->handle, LV2_PARAMETERS__sampleRate);
  const LV2_URID atomFloat = map->map(map->handle, LV2_ATOM__Float);
  const LV2_URID atomDouble = map->map(map->handle, LV2_ATOM__Double);
  for (const LV2_Options_Option* o = options; o->key != 0 || o->value != nullptr; ++o) {
    if (o->key != sampleRate || o->value == nullptr) continue;
    if (o->type == atomFloat && o->size == sizeof(float)) {
      return *static_cast<const float*>(o->value);
    }
    if (o->type == atomDouble && o->size == sizeof(double)) {
      return static_cast<float>(*static_cast<const double*>(o->value));
    }
  }
  return 0.0f;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
  if (pluginUri == nullptr || std::strcmp(pluginUri, kPluginUri) != 0) return nullptr;
  // The editor is a child of the host's window and lives only there.
  if (!hasFeature(features, LV2_UI__parent)) return nullptr;
  const auto parent = reinterpret_cast<std::uintptr_t>(findFeature(features, LV2_UI__parent));
  const auto* touch = static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch));

  UiInstance* ui = nullptr;
  try {
    ui = new UiInstance(write, controller, touch, hostSampleRate(features));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  const unsigned long window = ui->open(parent);
  if (window == 0) {
    delete ui;
    return nullptr;
  }
  if (widget != nullptr) *widget = reinterpret_cast<LV2UI_Widget>(window);
  if (const auto* resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize));
      resize != nullptr && resize->ui_resize != nullptr) {
    resize->ui_resize(resize->handle, ui->width(), ui->height());
  }
  return ui;
}

UiInstance* from(LV2UI_Handle handle) { return static_cast<UiInstance*>(handle); }

void cleanup(LV2UI_Handle handle) { delete from(handle); }

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format,
               const void* buffer) {
  from(handle)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle) {
  from(handle)->idle();
  return 0;
}

const LV2UI_Idle_Interface kIdle = {idle};

const void* extensionData(const char* uri) {
  return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdle : nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace
}  // namespace kelvara::lv2

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
  return index == 0 ? &kelvara::lv2::kDescriptor : nullptr;
}
