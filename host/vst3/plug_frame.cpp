#include "host/vst3/plug_frame.h"

#include <poll.h>

#include <algorithm>

namespace host {

using namespace Steinberg;

tresult PLUGIN_API PlugFrame::queryInterface(const TUID iid, void** object) {
  if (isInterface<FUnknown>(iid) || isInterface<IPlugFrame>(iid)) {
    *object = static_cast<IPlugFrame*>(this);
    return kResultOk;
  }
  if (isInterface<Linux::IRunLoop>(iid)) {
    *object = static_cast<Linux::IRunLoop*>(this);
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

// Our views have one size.
tresult PLUGIN_API PlugFrame::resizeView(IPlugView*, ViewRect*) { return kResultFalse; }

tresult PLUGIN_API PlugFrame::registerEventHandler(Linux::IEventHandler* handler,
                                                   Linux::FileDescriptor fd) {
  if (handler == nullptr || fd < 0) return kInvalidArgument;
  handlers_.push_back({handler, fd});
  return kResultOk;
}

tresult PLUGIN_API PlugFrame::unregisterEventHandler(Linux::IEventHandler* handler) {
  const auto before = handlers_.size();
  std::erase_if(handlers_, [&](const Handler& h) { return h.handler == handler; });
  return handlers_.size() != before ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API PlugFrame::registerTimer(Linux::ITimerHandler* handler,
                                            Linux::TimerInterval ms) {
  if (handler == nullptr) return kInvalidArgument;
  const std::chrono::milliseconds period(std::max<Linux::TimerInterval>(ms, 1));
  timers_.push_back({handler, period, Clock::now() + period});
  return kResultOk;
}

tresult PLUGIN_API PlugFrame::unregisterTimer(Linux::ITimerHandler* handler) {
  const auto before = timers_.size();
  std::erase_if(timers_, [&](const Timer& t) { return t.handler == handler; });
  return timers_.size() != before ? kResultOk : kInvalidArgument;
}

void PlugFrame::run(std::chrono::milliseconds duration) {
  const Clock::time_point until = Clock::now() + duration;
  for (;;) {
    const Clock::time_point now = Clock::now();
    if (now >= until) return;
    Clock::time_point wake = until;
    for (const Timer& t : timers_) wake = std::min(wake, t.due);
    std::vector<pollfd> fds;
    for (const Handler& h : handlers_) fds.push_back({h.fd, POLLIN, 0});
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(std::max(wake - now, {}));
    poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    // Handlers may register and unregister as they run: work from copies.
    for (const pollfd& p : fds) {
      if ((p.revents & POLLIN) == 0) continue;
      for (const Handler& h : std::vector<Handler>(handlers_)) {
        if (h.fd == p.fd) h.handler->onFDIsSet(h.fd);
      }
    }
    const Clock::time_point after = Clock::now();
    for (Timer& t : timers_) {
      if (t.due > after) continue;
      t.due = after + t.period;
      Linux::ITimerHandler* handler = t.handler;
      handler->onTimer();
      break;  // the list may have changed; the next turn takes the rest
    }
  }
}

}  // namespace host
