// The timers and file descriptors a CLAP plug-in asks its host to watch
// (timer-support, posix-fd-support), and a loop that waits on them the way a
// host's main thread does between user events.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "clap/abi/id.h"

namespace host {

class MainLoop {
 public:
  using Clock = std::chrono::steady_clock;

  // A new timer about every periodMs milliseconds (at least 1), and its id.
  clap::Id addTimer(std::uint32_t periodMs);
  bool removeTimer(clap::Id id);
  std::size_t timerCount() const { return timers_.size(); }

  // PosixFdFlags to watch for on fd; one entry per descriptor.
  bool addFd(int fd, std::uint32_t flags);
  bool modifyFd(int fd, std::uint32_t flags);
  bool removeFd(int fd);
  std::size_t fdCount() const { return fds_.size(); }

  struct Handlers {
    std::function<void(clap::Id)> timer;
    std::function<void(int, std::uint32_t)> fd;
    std::function<void()> idle;  // after every wake-up: requested callbacks and flushes
  };
  // Waits on the descriptors and timers until `until`, calling the handlers
  // as they come due. Handlers may add and remove timers and descriptors.
  void runUntil(Clock::time_point until, const Handlers& handlers);

 private:
  struct Timer {
    clap::Id id;
    std::chrono::milliseconds period;
    Clock::time_point due;
  };
  struct Fd {
    int fd;
    std::uint32_t flags;
  };
  std::vector<Timer> timers_;
  std::vector<Fd> fds_;
  clap::Id nextTimerId_ = 1;
};

}  // namespace host
