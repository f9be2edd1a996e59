// The LV2 editor: the same sdeditor as in VST 2.4, shown for a headless
// ADelay that serves as its parameter model. What the editor tells its
// "host" goes to the LV2 host instead: automation becomes a port write,
// gesture begin and end become ui:touch. Port events from the host set the
// model as host automation does, which moves the controls.
//
// Everything here runs on the host's UI thread. The DSP instance is never
// reached: the UI and the DSP share nothing but ports.
#pragma once

#include <lv2/ui/ui.h>

#include <memory>

#include "shell/adelay.h"

namespace kelvara::lv2 {

class UiInstance {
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

 private:
  static vst::VstIntPtr hostCallback(vst::AEffect* effect, vst::VstInt32 opcode,
                                     vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                     float opt);
  vst::VstIntPtr answer(vst::VstInt32 opcode, vst::VstInt32 index, float opt);

  LV2UI_Write_Function write;
  LV2UI_Controller controller;
  const LV2UI_Touch* touch;
  bool freewheeling = false;
  // Created last: its editor may call back into the members above.
  std::unique_ptr<ADelay> model;
};

}  // namespace kelvara::lv2
