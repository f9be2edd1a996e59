#include "signal_cleanup.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace render {
namespace {

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Written only while no cleaned signal can reach this thread; a handler on a
// plug-in's thread reads the path only after seeing it armed.
char gPath[PATH_MAX];
std::atomic<bool> gArmed{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler reads gArmed");

sigset_t cleanedSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCleanedSignals) sigaddset(&set, sig);
  return set;
}

// Only async-signal-safe calls from here on.
void removeAndDie(int sig) {
  if (gArmed.load(std::memory_order_acquire)) ::unlink(gPath);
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
}

SignalsHeld::~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

bool removeOnSignal(const char* path) {
  const std::size_t length = std::strlen(path);
  if (length >= sizeof gPath) return false;
  gArmed.store(false, std::memory_order_release);
  std::memcpy(gPath, path, length + 1);
  gArmed.store(true, std::memory_order_release);
  return true;
}

void keepOnSignal() { gArmed.store(false, std::memory_order_release); }

}  // namespace render
