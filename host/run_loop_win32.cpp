// The run loop's wait on Windows: for the handles or for a message to the
// thread, whichever comes first. Window messages (an editor's painting,
// input and timers) are dispatched here too, as a host's message pump does.
#include <windows.h>

#include "host/run_loop.h"

namespace host {

std::vector<std::uint32_t> RunLoop::wait(const std::vector<Watched>& sources,
                                         std::chrono::milliseconds timeout) {
  // One slot of the system's limit stays for the message queue itself.
  std::vector<HANDLE> handles;
  for (const Watched& w : sources) {
    if (handles.size() + 1 >= MAXIMUM_WAIT_OBJECTS) break;
    handles.push_back(reinterpret_cast<HANDLE>(w.source));
  }
  const DWORD result =
      MsgWaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE,
                                static_cast<DWORD>(timeout.count()), QS_ALLINPUT);
  std::vector<std::uint32_t> ready(sources.size(), 0);
  // A handle is readable once signalled; the wait names the first, and any
  // other signalled one is found on the next turn.
  if (result < WAIT_OBJECT_0 + handles.size()) {
    ready[result - WAIT_OBJECT_0] = readable;
  } else if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + handles.size()) {
    ready[result - WAIT_ABANDONED_0] = failed;
  }
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return ready;
}

}  // namespace host
