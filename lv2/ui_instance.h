// The LV2 editor: the same sdeditor as in VST 2.4, over a model made of the
// ports. It keeps the last value the host sent for each control port; the
// user's changes become port writes, drags and clicks become ui:touch
// gestures, and the read-outs' units come from the parameter formulas.
//
// Everything here runs on the host's UI thread. The DSP instance is never
// reached: the UI and the DSP share nothing but ports.
#pragma once

#include <lv2/ui/ui.h>

#include <memory>

#include "editor/aeff_gui_editor.h"
#include "editor/editor_model.h"
#include "parameters/parameter_table.h"

namespace kelvara::lv2 {

class UiInstance final : public EditorModel {
 public:
  // sampleRate: the host's, for the Quality read-out; 0 when it did not say.
  // touch may be null.
  UiInstance(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch,
             float sampleRate);
  ~UiInstance();
  UiInstance(const UiInstance&) = delete;
  UiInstance& operator=(const UiInstance&) = delete;

  // Opens the editor inside the host's window; its own window id, or 0 when
  // it could not be opened.
  unsigned long open(unsigned long parentWindow);
  // Closes the editor's window, before its parent goes; open may follow again.
  void close();
  // The editor's size in pixels.
  int width() const;
  int height() const;

  void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
  // Handles the window's input and redraws what changed.
  void idle();

  float value(std::int32_t index) override;
  float valueInUnits(std::int32_t index) override;
  void beginGesture(std::int32_t index) override;
  void userChange(std::int32_t index, float value) override;
  void endGesture(std::int32_t index) override;
  float clipLamp() override { return clip; }

 private:
  void touch(std::int32_t index, bool grabbed);

  LV2UI_Write_Function write;
  LV2UI_Controller controller;
  const LV2UI_Touch* touchFeature;
  float sampleRate;
  bool freewheeling = false;
  ParameterValues values = kDefaultValues;
  float clip = 0.0f;  // dark until the host sends the clip port
  // The build's editor (the UI modules are built only with one). Created
  // last: it reads the members above.
  std::unique_ptr<AEffGUIEditor> editor;
};

}  // namespace kelvara::lv2
