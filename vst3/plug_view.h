// The editor in a host's window: sdeditor, 780 by 200 and fixed, a child of
// the X11 window the host hands to attached. The host's run loop drives it:
// a timer for the editor's idle, and a handler for the X connection's file
// descriptor so input is handled as soon as it arrives. Main thread only.
#pragma once

#include <pluginterfaces/gui/iplugview.h>

#include <atomic>

#include "editor/aeff_gui_editor.h"

namespace kelvara::vst3 {

class Effect;

class PlugView final : public Steinberg::IPlugView,
                       public Steinberg::Linux::ITimerHandler,
                       public Steinberg::Linux::IEventHandler {
 public:
  // A view over the effect's editor, one reference held by the caller; null
  // in a build without an editor.
  static PlugView* create(Effect& effect);
  PlugView(const PlugView&) = delete;
  PlugView& operator=(const PlugView&) = delete;

  // FUnknown
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  // IPlugView
  Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
  Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
  Steinberg::tresult PLUGIN_API removed() override;
  Steinberg::tresult PLUGIN_API onWheel(float) override { return Steinberg::kResultFalse; }
  Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16, Steinberg::int16,
                                          Steinberg::int16) override {
    return Steinberg::kResultFalse;
  }
  Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16, Steinberg::int16,
                                        Steinberg::int16) override {
    return Steinberg::kResultFalse;
  }
  Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
  Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
  Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool) override { return Steinberg::kResultOk; }
  Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
  Steinberg::tresult PLUGIN_API canResize() override { return Steinberg::kResultFalse; }
  Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

  // ITimerHandler, IEventHandler: the editor's idle.
  void PLUGIN_API onTimer() override;
  void PLUGIN_API onFDIsSet(Steinberg::Linux::FileDescriptor fd) override;

 private:
  PlugView(Effect& effect, AEffGUIEditor& editor);
  ~PlugView();  // through release

  // Joins the run loop of the frame, or leaves it.
  void startIdling();
  void stopIdling();

  std::atomic<Steinberg::uint32> references{1};
  Effect& effect;             // referenced for as long as the view lives
  AEffGUIEditor& editor_;     // the effect's
  bool attachedHere = false;  // the editor's window is this view's
  Steinberg::IPlugFrame* frame = nullptr;
  Steinberg::Linux::IRunLoop* runLoop = nullptr;  // while attached and idling
};

}  // namespace kelvara::vst3
