/*
 * Tracks the host's parent window between open and close, forwards idle and the connection
 * descriptor to the frame when one exists, and deletes any frame left at destruction.
 */
#include "editor/aeff_gui_editor.h"

#include "gui/cframe.h"
#include "gui/knob_mode.h"

namespace kelvara {

AEffGUIEditor::~AEffGUIEditor() {
  // Hosts close the window first; one that did not must not leave it behind.
  delete frame;
  frame = nullptr;
}

bool AEffGUIEditor::open(void* parentWindow) {
  systemWindow = parentWindow;
  return true;
}

void AEffGUIEditor::close() { systemWindow = nullptr; }

void AEffGUIEditor::idle() {
  if (frame != nullptr && !frame->isInIdle()) frame->idle();
}

int AEffGUIEditor::connectionFd() const { return frame != nullptr ? frame->getConnectionFd() : -1; }

bool AEffGUIEditor::setKnobMode(int mode) {
  VSTGUI::setKnobMode(mode);
  return true;
}

bool AEffGUIEditor::snapshot(const char* pngPath) {
  if (pngPath == nullptr) return false;
  const bool wasOpen = frame != nullptr;
  // Base open only stores the parent and makes no frame, so a closed editor is snapshotted only
  // when an override of open creates one.
  if (!wasOpen && (!open(nullptr) || frame == nullptr)) return false;
  const bool ok = frame->writePng(pngPath);
  if (!wasOpen) close();
  return ok;
}

}  // namespace kelvara
