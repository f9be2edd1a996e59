#include "tests/fuzz/crash_report.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#if (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)) && \
    __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define KELVARA_FUZZ_SANITIZED 1
#endif

namespace fuzz {
namespace {

// Written before each action, read only by the printer; a fixed buffer, as a
// dying process should not allocate.
char lastAction[1024] = "";

void printLastAction() {
  if (lastAction[0] == '\0') return;
  static const char kHead[] = "\n*** Kelvara host fuzzer died at ";
  ssize_t ignored = write(STDERR_FILENO, kHead, sizeof kHead - 1);
  ignored = write(STDERR_FILENO, lastAction, std::strlen(lastAction));
  ignored = write(STDERR_FILENO, "\n", 1);
  (void)ignored;
}

#ifndef KELVARA_FUZZ_SANITIZED
void onFatalSignal(int signal) {
  printLastAction();
  std::signal(signal, SIG_DFL);
  raise(signal);
}
#endif

}  // namespace

void installCrashReport() {
  static bool installed = false;
  if (installed) return;
  installed = true;
#ifdef KELVARA_FUZZ_SANITIZED
  // The sanitizer owns the fatal signals and calls this before it exits.
  __sanitizer_set_death_callback(printLastAction);
#else
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, onFatalSignal);
#endif
}

void noteAction(std::uint64_t seed, int step, int replaySteps, const std::string& action) {
  std::snprintf(
      lastAction, sizeof lastAction,
      "seed %llu step %d: %s\n    replay: KELVARA_FUZZ_SEED_BASE=%llu KELVARA_FUZZ_SEEDS=1 "
      "KELVARA_FUZZ_STEPS=%d KELVARA_FUZZ_TRACE=1",
      static_cast<unsigned long long>(seed), step, action.c_str(),
      static_cast<unsigned long long>(seed), replaySteps);
}

}  // namespace fuzz
