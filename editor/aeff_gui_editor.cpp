#include "editor/aeff_gui_editor.h"

#include "gui/cframe.h"
#include "gui/knob_mode.h"
#include "vst/audio_effect_x.h"

namespace kelvara {

AEffGUIEditor::AEffGUIEditor(vst::AudioEffect* effect) : AEffEditor(effect) {
  if (effect != nullptr) effect->setEditor(this);
}

AEffGUIEditor::~AEffGUIEditor() {
  // Hosts close the window first; one that did not must not leave it behind.
  delete frame;
  frame = nullptr;
  // Also reached when a derived constructor throws: the effect must not keep
  // (and later delete) a pointer to an editor that never came to be.
  if (effect != nullptr && effect->getEditor() == this) effect->setEditor(nullptr);
}

bool AEffGUIEditor::getRect(vst::ERect** out) {
  if (out == nullptr) return false;
  *out = &rect;
  return true;
}

bool AEffGUIEditor::open(void* parentWindow) {
  systemWindow = parentWindow;
  return true;
}

void AEffGUIEditor::close() { systemWindow = nullptr; }

void AEffGUIEditor::idle() {
  if (frame != nullptr && !frame->isInIdle()) frame->idle();
}

bool AEffGUIEditor::setKnobMode(int mode) {
  VSTGUI::setKnobMode(mode);
  return true;
}

void AEffGUIEditor::beginEdit(std::int32_t index) {
  if (auto* x = dynamic_cast<vst::AudioEffectX*>(effect)) x->beginEdit(index);
}

void AEffGUIEditor::endEdit(std::int32_t index) {
  if (auto* x = dynamic_cast<vst::AudioEffectX*>(effect)) x->endEdit(index);
}

bool AEffGUIEditor::snapshot(const char* pngPath) {
  if (pngPath == nullptr) return false;
  const bool wasOpen = frame != nullptr;
  if (!wasOpen && (!open(nullptr) || frame == nullptr)) return false;
  const bool ok = frame->writePng(pngPath);
  if (!wasOpen) close();
  return ok;
}

}  // namespace kelvara
