#include "render/signal_cleanup.h"

#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace render {
namespace {

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Who may touch the registration: nobody, the main thread inside SignalsHeld,
// or a handler that is ending the program. A handler on another thread that
// finds the main thread inside hands the signal over to it.
enum Owner : int { kFree, kMainThread, kDyingHandler };
std::atomic<int> gOwner{kFree};
static_assert(std::atomic<int>::is_always_lock_free, "the handler uses gOwner");

pthread_t gMainThread;
char gPath[PATH_MAX];
bool gArmed = false;

sigset_t cleanedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCleanedSignals) sigaddset(&set, sig);
  return set;
}

// Only async-signal-safe calls from here on.
void removeAndDie(int sig) {
  int expected = kFree;
  if (!gOwner.compare_exchange_strong(expected, kDyingHandler)) {
    // Blocked there, it arrives once the main thread is done.
    if (expected == kMainThread) ::pthread_kill(gMainThread, sig);
    return;  // or another handler is already ending the program
  }
  if (gArmed) ::unlink(gPath);
  struct sigaction defaultAction {};
  defaultAction.sa_handler = SIG_DFL;
  sigemptyset(&defaultAction.sa_mask);
  ::sigaction(sig, &defaultAction, nullptr);
  sigset_t self;
  sigemptyset(&self);
  sigaddset(&self, sig);
  ::pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);  // not reached: the default action ends the process
}

}  // namespace

void installSignalCleanup() {
  gMainThread = ::pthread_self();
  struct sigaction action {};
  action.sa_handler = removeAndDie;
  action.sa_mask = cleanedSignals();
  for (int sig : kCleanedSignals) {
    struct sigaction inherited {};
    if (::sigaction(sig, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &action, nullptr);
  }
}

SignalsHeld::SignalsHeld() {
  const sigset_t set = cleanedSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
  // Fails only while a handler on another thread ends the program.
  for (int expected = kFree; !gOwner.compare_exchange_weak(expected, kMainThread);
       expected = kFree) {
    ::sched_yield();
  }
}

SignalsHeld::~SignalsHeld() {
  gOwner.store(kFree);
  ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool removeOnSignal(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= sizeof gPath) return false;
  std::memcpy(gPath, path, length + 1);
  gArmed = true;
  return true;
}

void keepOnSignal() { gArmed = false; }

}  // namespace render
