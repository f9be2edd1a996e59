/*
 * Keeps the timer and source lists and drives them in runUntil. Each pass sleeps in the platform
 * wait until the nearest due time, then calls handlers for ready sources, then due timers, then
 * afterWake. Handlers may edit both lists, so each pass works from a copy or a collected list and
 * checks membership again before each call.
 */
#include "host/run_loop.h"

#include <algorithm>

namespace host {

RunLoop::TimerId RunLoop::addTimer(std::chrono::milliseconds period) {
  // A zero or negative period is raised to 1 ms, and the first tick falls one period from now.
  period = std::max(period, std::chrono::milliseconds(1));
  timers_.push_back({nextTimerId_, period, Clock::now() + period});
  return nextTimerId_++;
}

bool RunLoop::removeTimer(TimerId id) {
  return std::erase_if(timers_, [id](const Timer& t) { return t.id == id; }) > 0;
}

bool RunLoop::addSource(Source source, std::uint32_t wanted) {
  if (source < 0 || std::any_of(sources_.begin(), sources_.end(),
                                [source](const Watched& w) { return w.source == source; })) {
    return false;
  }
  sources_.push_back({source, wanted});
  return true;
}

bool RunLoop::changeSource(Source source, std::uint32_t wanted) {
  for (Watched& w : sources_) {
    if (w.source == source) {
      w.wanted = wanted;
      return true;
    }
  }
  return false;
}

bool RunLoop::removeSource(Source source) {
  return std::erase_if(sources_, [source](const Watched& w) { return w.source == source; }) > 0;
}

void RunLoop::runUntil(Clock::time_point until, const Handlers& handlers) {
  for (;;) {
    const Clock::time_point now = Clock::now();
    Clock::time_point wake = until;
    for (const Timer& t : timers_) wake = std::min(wake, t.due);
    // Rounded up, so a timer 2.3 ms away waits 3 ms instead of waking at 2 ms with nothing due; a
    // time already past gives 0.
    const auto timeout = std::max(std::chrono::ceil<std::chrono::milliseconds>(wake - now),
                                  std::chrono::milliseconds(0));

    // A copy, because a source handler may add or remove sources while the readiness vector still
    // follows this order.
    const std::vector<Watched> waited = sources_;
    const std::vector<std::uint32_t> ready = wait(waited, timeout);
    for (std::size_t i = 0; i < waited.size(); ++i) {
      const Source source = waited[i].source;
      const bool stillWatched =
          std::any_of(sources_.begin(), sources_.end(),
                      [source](const Watched& w) { return w.source == source; });
      if (ready[i] != 0 && stillWatched && handlers.source) handlers.source(source, ready[i]);
    }

    std::vector<TimerId> due;
    const Clock::time_point after = Clock::now();
    for (Timer& t : timers_) {
      if (t.due <= after) {
        due.push_back(t.id);
        // Rescheduled from now, not from the old due time: a 10 ms timer that is 35 ms late fires
        // once and next comes due 10 ms after now.
        t.due = after + t.period;
      }
    }
    for (TimerId id : due) {
      const bool stillRegistered =
          std::any_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
      if (stillRegistered && handlers.timer) handlers.timer(id);
    }
    if (handlers.afterWake) handlers.afterWake();
    if (Clock::now() >= until) return;
  }
}

}  // namespace host
