/*
 * Keeps timers and descriptors in plain vectors. runUntil repeatedly polls the descriptors with a
 * timeout up to the earliest timer or the deadline, dispatches ready descriptors, fires due
 * timers, then calls idle. It returns once the deadline has passed. Handlers may change the lists
 * during dispatch, so each descriptor and timer is checked against the current list before its
 * handler runs.
 */
#include "host/clap/main_loop.h"

#include <poll.h>

#include <algorithm>

#include "clap/abi/ext/posix_fd_support.h"

namespace host {

clap::Id MainLoop::addTimer(std::uint32_t periodMs) {
  // A period of 0 becomes 1 ms, and the first firing is one period from now.
  const std::chrono::milliseconds period(std::max<std::uint32_t>(periodMs, 1));
  timers_.push_back({nextTimerId_, period, Clock::now() + period});
  // Ids start at 1 and only increase, so a removed id is never handed out again.
  return nextTimerId_++;
}

bool MainLoop::removeTimer(clap::Id id) {
  return std::erase_if(timers_, [id](const Timer& t) { return t.id == id; }) > 0;
}

bool MainLoop::addFd(int fd, std::uint32_t flags) {
  // A negative descriptor, or one already watched, is refused.
  if (fd < 0 || std::any_of(fds_.begin(), fds_.end(), [fd](const Fd& f) { return f.fd == fd; })) {
    return false;
  }
  fds_.push_back({fd, flags});
  return true;
}

bool MainLoop::modifyFd(int fd, std::uint32_t flags) {
  for (Fd& f : fds_) {
    if (f.fd == fd) {
      f.flags = flags;
      return true;
    }
  }
  return false;
}

bool MainLoop::removeFd(int fd) {
  return std::erase_if(fds_, [fd](const Fd& f) { return f.fd == fd; }) > 0;
}

void MainLoop::runUntil(Clock::time_point until, const Handlers& handlers) {
  for (;;) {
    const Clock::time_point now = Clock::now();
    Clock::time_point wake = until;
    for (const Timer& t : timers_) wake = std::min(wake, t.due);
    // Rounding up turns a wait of 0.3 ms into 1 ms rather than 0, so the loop does not spin. A
    // past deadline gives a negative wait, which is clamped to 0 below.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);

    std::vector<pollfd> polled;
    // polled is a snapshot, so handlers that change fds_ do not disturb this pass.
    for (const Fd& f : fds_) {
      short events = 0;
      if (f.flags & clap::kPosixFdRead) events |= POLLIN;
      if (f.flags & clap::kPosixFdWrite) events |= POLLOUT;
      polled.push_back({f.fd, events, 0});
    }
    const int ready =
        poll(polled.data(), polled.size(), static_cast<int>(std::max<long>(wait.count(), 0)));
    if (ready > 0) {
      for (const pollfd& p : polled) {
        std::uint32_t flags = 0;
        if (p.revents & POLLIN) flags |= clap::kPosixFdRead;
        if (p.revents & POLLOUT) flags |= clap::kPosixFdWrite;
        // Error and hang-up conditions are reported even when they were not asked for.
        if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) flags |= clap::kPosixFdError;
        const bool stillWatched =
            std::any_of(fds_.begin(), fds_.end(), [&p](const Fd& f) { return f.fd == p.fd; });
        if (flags != 0 && stillWatched && handlers.fd) handlers.fd(p.fd, flags);
      }
    }

    // Timers that came due, each once per wake-up however late it is.
    std::vector<clap::Id> due;
    const Clock::time_point after = Clock::now();
    for (Timer& t : timers_) {
      if (t.due <= after) {
        due.push_back(t.id);
        // Rescheduling from now rather than from the old due time means a late timer fires once
        // and then keeps its period.
        t.due = after + t.period;
      }
    }
    for (clap::Id id : due) {
      const bool stillRegistered =
          std::any_of(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
      if (stillRegistered && handlers.timer) handlers.timer(id);
    }
    if (handlers.idle) handlers.idle();
    // The handlers run at least once, even when until has already passed.
    if (Clock::now() >= until) return;
  }
}

}  // namespace host
