// The run loop's wait: poll on the file descriptors.
#include <poll.h>

#include "host/run_loop.h"

namespace host {

// Builds one pollfd per source in the same order, so readiness entry i belongs to sources[i].
std::vector<std::uint32_t> RunLoop::wait(const std::vector<Watched>& sources,
                                         std::chrono::milliseconds timeout) {
  std::vector<pollfd> polled;
  for (const Watched& w : sources) {
    short events = 0;
    if (w.wanted & readable) events |= POLLIN;
    if (w.wanted & writable) events |= POLLOUT;
    polled.push_back({static_cast<int>(w.source), events, 0});
  }
  std::vector<std::uint32_t> ready(sources.size(), 0);
  // A timeout, or a failed poll such as one interrupted by a signal, gives all zeros, and the
  // caller's loop simply waits again.
  if (poll(polled.data(), polled.size(), static_cast<int>(timeout.count())) <= 0) return ready;
  for (std::size_t i = 0; i < polled.size(); ++i) {
    const short got = polled[i].revents;
    if (got & POLLIN) ready[i] |= readable;
    if (got & POLLOUT) ready[i] |= writable;
    // poll reports these even when they were not asked for, so a source that wanted only readable
    // can come back failed.
    if (got & (POLLERR | POLLHUP | POLLNVAL)) ready[i] |= failed;
  }
  return ready;
}

}  // namespace host
