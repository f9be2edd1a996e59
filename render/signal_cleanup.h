// Ctrl-C, SIGTERM and SIGHUP during a run must not leave a half-written
// temporary file behind. The handler only unlinks a name kept in a static
// buffer, then ends the program by the same signal, as if unhandled, so a
// calling shell sees the interruption (and a loop over files stops).
#pragma once

#include <signal.h>

namespace render {

// Installs the handler for SIGINT, SIGTERM and SIGHUP; a signal ignored at
// start (nohup, background jobs without job control) stays ignored. Called
// first thing in main, before the plug-in loads; the other calls below come
// from the same thread.
void installSignalCleanup();

// While a file is created, renamed or removed together with its registration,
// holds those signals back so none falls between the two: blocked in this
// thread, and passed on to it from any other thread (a plug-in's) they reach.
// A signal held back arrives on destruction. Not nested.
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
