/*
 * Links the host's editor calls and the editor's model calls through one object. create builds the
 * bridge first, then hands it to createEditor as the model, so an editor only ever exists with its
 * bridge. create returns null when the build has no editor. Host calls go on to the editor. Model
 * calls read ADelay's parameters and clip indicator, and report a user's gesture as beginEdit,
 * setParameterAutomated and endEdit.
 */
#include "shell/editor_bridge.h"

#include "editor/editor_factory.h"
#include "shell/adelay.h"

namespace kelvara {

std::unique_ptr<EditorBridge> EditorBridge::create(ADelay& effect) {
  std::unique_ptr<EditorBridge> bridge(new EditorBridge(effect));
  bridge->editor = createEditor(*bridge);
  if (bridge->editor == nullptr) return nullptr;
  return bridge;
}

EditorBridge::EditorBridge(ADelay& effect) : AEffEditor(&effect), adelay(effect) {}

bool EditorBridge::getRect(vst::ERect** rect) {
  if (rect == nullptr) return false;
  const EditorRect& r = editor->getRect();
  // The rectangle is copied into a member so that the pointer given to the host stays valid after
  // this call returns.
  hostRect = {r.top, r.left, r.bottom, r.right};
  *rect = &hostRect;
  return true;
}

bool EditorBridge::open(void* parentWindow) { return editor->open(parentWindow); }

void EditorBridge::close() { editor->close(); }

void EditorBridge::idle() { editor->idle(); }

bool EditorBridge::isOpen() const { return editor->isOpen(); }

void EditorBridge::setParameter(vst::VstInt32 index, float value) {
  editor->setParameter(index, value);
}

float EditorBridge::value(std::int32_t index) { return adelay.getParameter(index); }

float EditorBridge::valueInUnits(std::int32_t index) {
  return adelay.getParameterValueInUnits(index);
}

void EditorBridge::beginGesture(std::int32_t index) { adelay.beginEdit(index); }

void EditorBridge::userChange(std::int32_t index, float value) {
  adelay.setParameterAutomated(index, value);
}

void EditorBridge::endGesture(std::int32_t index) { adelay.endEdit(index); }

float EditorBridge::clipLamp() { return adelay.clipIndicator().load(std::memory_order_relaxed); }

}  // namespace kelvara
