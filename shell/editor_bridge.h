// The editor in a VST 2.4 plug-in, both ways: to the host's dispatcher it is
// the effect's AEffEditor (rectangle, open, close, idle, parameter changes);
// to the editor it is the model, served by ADelay as the editor has always
// seen it: getParameter and getParameterValueInUnits for the values,
// beginEdit, setParameterAutomated and endEdit for the user's gestures.
#pragma once

#include <memory>

#include "editor/aeff_gui_editor.h"
#include "editor/editor_model.h"
#include "vst/aeffeditor.h"

namespace kelvara {

class ADelay;

class EditorBridge final : public vst::AEffEditor, public EditorModel {
 public:
  // The build's editor for effect; null in a build without one.
  static std::unique_ptr<EditorBridge> create(ADelay& effect);

  bool getRect(vst::ERect** rect) override;
  bool open(void* parentWindow) override;
  void close() override;
  void idle() override;
  bool isOpen() const override;
  void setParameter(vst::VstInt32 index, float value) override;

  AEffGUIEditor& window() const { return *editor; }

  float value(std::int32_t index) override;
  float valueInUnits(std::int32_t index) override;
  void beginGesture(std::int32_t index) override;
  void userChange(std::int32_t index, float value) override;
  void endGesture(std::int32_t index) override;
  float clipLamp() override;

 private:
  explicit EditorBridge(ADelay& effect);

  ADelay& adelay;
  std::unique_ptr<AEffGUIEditor> editor;
  vst::ERect hostRect{};
};

}  // namespace kelvara
