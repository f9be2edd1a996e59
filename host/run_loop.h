// The loop of a host's main thread between user events: timers, and the
// event sources a plug-in's editor asks the host to wait on (a display
// connection's file descriptor on Linux, a waitable handle on Windows).
// The loop keeps the times and what to wait for; the caller says at each run
// what a timer or a source means, so each format keeps its own handlers.
// run_loop_posix.cpp and run_loop_win32.cpp wait the platform's way.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace host {

class RunLoop {
 public:
  using Clock = std::chrono::steady_clock;
  using TimerId = std::uint32_t;
  // A file descriptor, or a Windows HANDLE.
  using Source = std::intptr_t;
  // What a source is waited for, and what it turned out to be.
  enum Readiness : std::uint32_t { readable = 1, writable = 2, failed = 4 };

  // A new timer about every period (at least 1 ms), and its id (never 0).
  TimerId addTimer(std::chrono::milliseconds period);
  bool removeTimer(TimerId id);
  std::size_t timerCount() const { return timers_.size(); }

  // Readiness flags to wait for on a source; one entry per source.
  bool addSource(Source source, std::uint32_t wanted);
  bool changeSource(Source source, std::uint32_t wanted);
  bool removeSource(Source source);
  std::size_t sourceCount() const { return sources_.size(); }

  struct Handlers {
    std::function<void(TimerId)> timer;
    std::function<void(Source, std::uint32_t readiness)> source;
    std::function<void()> afterWake;  // after every wake-up, timers and sources handled
  };
  // Waits on the sources and timers until `until`, at least once, calling
  // the handlers as they come due: each ready source once per wake-up, each
  // due timer once however late it is. Handlers may add and remove timers
  // and sources; one removed meanwhile is not called.
  void runUntil(Clock::time_point until, const Handlers& handlers);

 private:
  struct Timer {
    TimerId id;
    std::chrono::milliseconds period;
    Clock::time_point due;
  };
  struct Watched {
    Source source;
    std::uint32_t wanted;
  };
  // The platform's wait: up to `timeout` for any of the sources, giving the
  // readiness of each (0 for none) in their order.
  static std::vector<std::uint32_t> wait(const std::vector<Watched>& sources,
                                         std::chrono::milliseconds timeout);

  std::vector<Timer> timers_;
  std::vector<Watched> sources_;
  TimerId nextTimerId_ = 1;
};

}  // namespace host
