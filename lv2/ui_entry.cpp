// The X11 UI module's one exported function: the descriptor of the editor as
// a ui:X11UI, a child of the host's window, idled by the host.
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "lv2/ui_features.h"
#include "lv2/ui_instance.h"
#include "lv2/uris.h"

namespace kelvara::lv2 {
namespace {

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
  // Any plug-in URI other than this bundle's is refused, and a null one is refused before strcmp
  // reads it.
  if (pluginUri == nullptr || std::strcmp(pluginUri, kPluginUri) != 0) return nullptr;
  // The editor is a child of the host's window and lives only there.
  if (!hasFeature(features, LV2_UI__parent)) return nullptr;
  // The parent feature's data is the host window's id itself, carried in the pointer, so its value
  // is cast to an integer.
  const auto parent = reinterpret_cast<std::uintptr_t>(findFeature(features, LV2_UI__parent));
  const auto* touch = static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch));

  UiInstance* ui = nullptr;
  try {
    // hostSampleRate gives 0 without options, and the instance then falls back to its default
    // rate.
    ui = new UiInstance(write, controller, touch, hostSampleRate(features));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // open gives 0 when the editor fails or has no frame; the instance is then deleted and the host
  // gets null.
  const unsigned long window = ui->open(parent);
  if (window == 0) {
    delete ui;
    return nullptr;
  }
  // The widget carries the editor's own X11 window id in the pointer.
  if (widget != nullptr) *widget = reinterpret_cast<LV2UI_Widget>(window);
  // The size is reported only to a host that offers resizing with a callback.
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
  // Always 0, so the host never takes the UI as closed by the user.
  return 0;
}

const LV2UI_Idle_Interface kIdle = {idle};

const void* extensionData(const char* uri) {
  // Only the idle interface is offered; through it the host calls idle above.
  return std::strcmp(uri, LV2_UI__idleInterface) == 0 ? &kIdle : nullptr;
}

const LV2UI_Descriptor kDescriptor = {kUiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace
}  // namespace kelvara::lv2

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
  // The module holds a single UI: index 0, and null for any other.
  return index == 0 ? &kelvara::lv2::kDescriptor : nullptr;
}
