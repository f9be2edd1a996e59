// The window frame a host gives a plug-in's view (IPlugFrame), with the run
// loop of the host's main thread behind it (Linux::IRunLoop): the timers and
// file descriptors the view registers, run for a while on request.
#pragma once

#include <pluginterfaces/gui/iplugview.h>

#include <chrono>
#include <map>

#include "host/run_loop.h"
#include "host/vst3/host_object.h"

namespace host {

class PlugFrame final : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop {
 public:
  // Calls the handlers that come due within duration, waiting on the
  // descriptors in between, as a host's main loop does.
  void run(std::chrono::milliseconds duration);
  std::size_t timerCount() const { return timers_.size(); }
  std::size_t handlerCount() const { return handlers_.size(); }

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
  KELVARA_HOST_OWNED_REFERENCES
  Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                           Steinberg::ViewRect* newSize) override;
  Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                     Steinberg::Linux::FileDescriptor fd) override;
  Steinberg::tresult PLUGIN_API
  unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
  Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                              Steinberg::Linux::TimerInterval ms) override;
  Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

 private:
  RunLoop loop_;
  std::map<RunLoop::TimerId, Steinberg::Linux::ITimerHandler*> timers_;
  // Each descriptor with its handlers; one handler may watch several.
  std::multimap<int, Steinberg::Linux::IEventHandler*> handlers_;
};

}  // namespace host
