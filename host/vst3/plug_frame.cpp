/*
 * Serves as both the view's frame and its Linux run loop. Registered descriptors and timers are
 * mapped to the plug-in's handler objects and mirrored as sources and timers in the host's
 * RunLoop. run drives that loop for a while, sending each ready descriptor or due timer back to
 * the handlers found in the maps.
 */
#include "host/vst3/plug_frame.h"

#include <set>
#include <vector>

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
  // Only the first handler on a descriptor adds it to the loop; later handlers share that source.
  if (handlers_.count(fd) == 0) loop_.addSource(fd, RunLoop::readable);
  handlers_.emplace(fd, handler);
  return kResultOk;
}

tresult PLUGIN_API PlugFrame::unregisterEventHandler(Linux::IEventHandler* handler) {
  std::set<int> fds;
  std::erase_if(handlers_, [&](const auto& entry) {
    if (entry.second != handler) return false;
    fds.insert(entry.first);
    return true;
  });
  for (int fd : fds) {
    // A descriptor leaves the loop only when no handler remains on it. A handler that was never
    // registered gives kInvalidArgument.
    if (handlers_.count(fd) == 0) loop_.removeSource(fd);
  }
  return fds.empty() ? kInvalidArgument : kResultOk;
}

tresult PLUGIN_API PlugFrame::registerTimer(Linux::ITimerHandler* handler,
                                            Linux::TimerInterval ms) {
  if (handler == nullptr) return kInvalidArgument;
  // Every registration makes a new loop timer, so one handler may own several timers, and
  // unregisterTimer removes them all together.
  timers_[loop_.addTimer(std::chrono::milliseconds(ms))] = handler;
  return kResultOk;
}

tresult PLUGIN_API PlugFrame::unregisterTimer(Linux::ITimerHandler* handler) {
  const auto before = timers_.size();
  std::erase_if(timers_, [&](const auto& entry) {
    if (entry.second != handler) return false;
    loop_.removeTimer(entry.first);
    return true;
  });
  return timers_.size() != before ? kResultOk : kInvalidArgument;
}

void PlugFrame::run(std::chrono::milliseconds duration) {
  RunLoop::Handlers handlers;
  handlers.source = [this](RunLoop::Source fd, std::uint32_t) {
    // Handlers may register and unregister as they run: call from a copy.
    std::vector<Linux::IEventHandler*> ready;
    const auto [first, last] = handlers_.equal_range(static_cast<int>(fd));
    for (auto h = first; h != last; ++h) ready.push_back(h->second);
    for (Linux::IEventHandler* handler : ready) handler->onFDIsSet(static_cast<int>(fd));
  };
  handlers.timer = [this](RunLoop::TimerId id) {
    // A timer removed by an earlier handler in the same run is no longer found, and is skipped.
    const auto timer = timers_.find(id);
    if (timer != timers_.end()) timer->second->onTimer();
  };
  loop_.runUntil(RunLoop::Clock::now() + duration, handlers);
}

}  // namespace host
