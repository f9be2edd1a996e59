#include "lv2/ui_instance.h"

#include <cstring>

#include "editor/aeff_gui_editor.h"
#include "gui/cframe.h"
#include "lv2/port_layout.h"

namespace kelvara::lv2 {

UiInstance::UiInstance(LV2UI_Write_Function write, LV2UI_Controller controller,
                       const LV2UI_Touch* touch, float sampleRate)
    : write(write), controller(controller), touch(touch) {
  model = std::make_unique<ADelay>(&UiInstance::hostCallback);
  model->getAeffect()->user = this;
  if (sampleRate > 0.0f) model->setSampleRate(sampleRate);
}

// The model deletes its editor, which closes the window first.
UiInstance::~UiInstance() = default;

unsigned long UiInstance::open(unsigned long parentWindow) {
  auto* editor = dynamic_cast<AEffGUIEditor*>(model->getEditor());
  if (editor == nullptr || !editor->open(reinterpret_cast<void*>(parentWindow))) return 0;
  const VSTGUI::CFrame* frame = editor->getFrame();
  return frame != nullptr ? frame->getWindowId() : 0;
}

void UiInstance::close() {
  if (vst::AEffEditor* editor = model->getEditor()) editor->close();
}

int UiInstance::width() const {
  vst::ERect* rect = nullptr;
  vst::AEffEditor* editor = model->getEditor();
  return editor != nullptr && editor->getRect(&rect) ? rect->right - rect->left : 0;
}

int UiInstance::height() const {
  vst::ERect* rect = nullptr;
  vst::AEffEditor* editor = model->getEditor();
  return editor != nullptr && editor->getRect(&rect) ? rect->bottom - rect->top : 0;
}

void UiInstance::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                           const void* buffer) {
  // Control ports come as one float (format 0); nothing else is subscribed.
  if (format != 0 || size != sizeof(float) || buffer == nullptr) return;
  float value;
  std::memcpy(&value, buffer, sizeof value);
  if (const std::int32_t index = parameterAt(port); index >= 0) {
    model->setParameter(index, value);
  } else if (port == kClipPort) {
    // The model keeps it as its clip indicator, which the lamp polls at idle.
    model->setParameter(kClipIndicator, value);
  } else if (port == kFreewheelPort && freewheeling != (value > 0.0f)) {
    // The Quality read-out shows the oversampled rate, which rendering raises.
    freewheeling = value > 0.0f;
    model->setParameter(kQuality, model->getParameter(kQuality));
  }
}

void UiInstance::idle() {
  if (vst::AEffEditor* editor = model->getEditor()) editor->idle();
}

vst::VstIntPtr UiInstance::hostCallback(vst::AEffect* effect, vst::VstInt32 opcode,
                                        vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                        float opt) {
  (void)value, (void)ptr;
  if (opcode == vst::audioMasterVersion) return vst::kVstVersion;
  auto* self = effect != nullptr ? static_cast<UiInstance*>(effect->user) : nullptr;
  return self != nullptr ? self->answer(opcode, index, opt) : 0;
}

vst::VstIntPtr UiInstance::answer(vst::VstInt32 opcode, vst::VstInt32 index, float opt) {
  switch (opcode) {
    case vst::audioMasterGetCurrentProcessLevel:
      return freewheeling ? vst::kVstProcessLevelOffline : vst::kVstProcessLevelRealtime;
    case vst::audioMasterAutomate:
      if (holdsValue(index) && write != nullptr) {
        write(controller, portOf(static_cast<ParameterIndex>(index)), sizeof opt, 0, &opt);
      }
      return 0;
    case vst::audioMasterBeginEdit:
    case vst::audioMasterEndEdit:
      if (holdsValue(index) && touch != nullptr && touch->touch != nullptr) {
        touch->touch(touch->handle, portOf(static_cast<ParameterIndex>(index)),
                     opcode == vst::audioMasterBeginEdit);
      }
      return 1;
    default: return 0;
  }
}

}  // namespace kelvara::lv2
