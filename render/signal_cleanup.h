// Ctrl-C, SIGTERM and SIGHUP during a run must not leave a half-written
// temporary file behind. The handler only unlinks a name kept in a static
// buffer, then ends the program by the same signal, as if unhandled, so a
// calling shell sees the interruption (and a loop over files stops).
#pragma once

#include <signal.h>

namespace render {

// Installs the handler for SIGINT, SIGTERM and SIGHUP; a signal ignored at
// start (nohup, background jobs without job control) stays ignored. Called
// first thing in main, before the plug-in loads.
void installSignalCleanup();

// Holds SIGINT, SIGTERM and SIGHUP back in this thread while a file is being
// created, renamed or removed together with its registration, so no signal
// falls between the two. A signal held back arrives on destruction.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// The one file a signal removes; call while SignalsHeld. Returns false when
// the name does not fit the buffer (it cannot: the kernel refuses longer ones).
bool removeOnSignal(const char* path);
// Forgets the file again; call while SignalsHeld.
void keepOnSignal();

}  // namespace render
