#include "lv2/ui_instance.h"

#include <cstring>

#include "editor/editor_factory.h"
#include "gui/cframe.h"
#include "lv2/port_layout.h"
#include "parameters/value_in_units.h"

namespace kelvara::lv2 {
namespace {

// Hosts that do not say run at the rate a VST 2.4 host starts with.
constexpr float kDefaultSampleRate = 44100.0f;

}  // namespace

UiInstance::UiInstance(LV2UI_Write_Function write, LV2UI_Controller controller,
                       const LV2UI_Touch* touch, float sampleRate)
    : write(write),
      controller(controller),
      touchFeature(touch),
      sampleRate(sampleRate > 0.0f ? sampleRate : kDefaultSampleRate),
      editor(createEditor(*this)) {}

// The editor closes its window first.
UiInstance::~UiInstance() = default;

unsigned long UiInstance::open(unsigned long parentWindow) {
  if (!editor->open(reinterpret_cast<void*>(parentWindow))) return 0;
  const VSTGUI::CFrame* frame = editor->getFrame();
  return frame != nullptr ? frame->getWindowId() : 0;
}

void UiInstance::close() { editor->close(); }

int UiInstance::width() const { return editor->getRect().right - editor->getRect().left; }

int UiInstance::height() const { return editor->getRect().bottom - editor->getRect().top; }

void UiInstance::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                           const void* buffer) {
  // Control ports come as one float (format 0); nothing else is subscribed.
  if (format != 0 || size != sizeof(float) || buffer == nullptr) return;
  float value;
  std::memcpy(&value, buffer, sizeof value);
  if (const std::int32_t index = parameterAt(port); index >= 0) {
    values[static_cast<std::size_t>(index)] = value;
    editor->setParameter(index, value);
  } else if (port == kClipPort) {
    // The lamp polls it at idle.
    clip = value;
  } else if (port == kFreewheelPort && freewheeling != (value > 0.0f)) {
    // The Quality read-out shows the oversampled rate, which rendering raises.
    freewheeling = value > 0.0f;
    editor->setParameter(kQuality, values[kQuality]);
  }
}

void UiInstance::idle() { editor->idle(); }

float UiInstance::value(std::int32_t index) {
  return holdsValue(index) ? values[static_cast<std::size_t>(index)] : 0.0f;
}

float UiInstance::valueInUnits(std::int32_t index) {
  return kelvara::valueInUnits(index, values, sampleRate, freewheeling);
}

void UiInstance::beginGesture(std::int32_t index) { touch(index, true); }

void UiInstance::endGesture(std::int32_t index) { touch(index, false); }

// As a host's automation would: the value is stored and shown, then written
// to the port.
void UiInstance::userChange(std::int32_t index, float value) {
  if (!holdsValue(index)) return;
  values[static_cast<std::size_t>(index)] = value;
  editor->setParameter(index, value);
  if (write != nullptr) {
    write(controller, portOf(static_cast<ParameterIndex>(index)), sizeof value, 0, &value);
  }
}

void UiInstance::touch(std::int32_t index, bool grabbed) {
  if (holdsValue(index) && touchFeature != nullptr && touchFeature->touch != nullptr) {
    touchFeature->touch(touchFeature->handle, portOf(static_cast<ParameterIndex>(index)), grabbed);
  }
}

}  // namespace kelvara::lv2
