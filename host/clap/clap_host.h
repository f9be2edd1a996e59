// The host record a CLAP plug-in is created with, and the host extensions
// behind it: parameters (flush requests), state (dirty marks), latency,
// audio-ports, gui, timer-support, posix-fd-support, thread-check and log.
// What the plug-in asks for is noted here for ClapPlugin and the tests to act
// on; timers and descriptors go to the main thread's run loop.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "clap/abi/ext/audio_ports.h"
#include "clap/abi/ext/gui.h"
#include "clap/abi/ext/latency.h"
#include "clap/abi/ext/log.h"
#include "clap/abi/ext/params.h"
#include "clap/abi/ext/posix_fd_support.h"
#include "clap/abi/ext/state.h"
#include "clap/abi/ext/thread_check.h"
#include "clap/abi/ext/timer_support.h"
#include "clap/abi/host.h"
#include "host/run_loop.h"

namespace host {

class ClapHost {
 public:
  ClapHost();
  ClapHost(const ClapHost&) = delete;
  ClapHost& operator=(const ClapHost&) = delete;

  const clap::Host* record() const { return &host_; }
  RunLoop& mainLoop() { return mainLoop_; }

  // The thread that made the host is its main thread; the audio thread is
  // whichever called process last (the main thread until then).
  void setAudioThread(std::thread::id id) { audioThread_ = id; }

  // Requests, each taken once: true if the plug-in asked since the last call.
  bool takeCallbackRequest() { return callbackRequested_.exchange(false); }
  bool takeFlushRequest() { return flushRequested_.exchange(false); }
  bool takeRestartRequest() { return restartRequested_.exchange(false); }

  // What the plug-in told the host, counted.
  int dirtyMarks() const { return dirtyMarks_; }
  int latencyChanges() const { return latencyChanges_; }
  int parameterRescans() const { return parameterRescans_; }
  struct Size {
    std::uint32_t width, height;
  };
  std::vector<Size> resizeRequests() const;
  std::vector<std::string> logMessages() const;

 private:
  static ClapHost& of(const clap::Host* host) { return *static_cast<ClapHost*>(host->hostData); }
  static const void* extension(const clap::Host* host, const char* id);

  clap::Host host_;
  clap::HostParams params_;
  clap::HostState state_;
  clap::HostLatency latency_;
  clap::HostAudioPorts audioPorts_;
  clap::HostGui gui_;
  clap::HostTimerSupport timers_;
  clap::HostPosixFdSupport fds_;
  clap::HostThreadCheck threadCheck_;
  clap::HostLog log_;

  RunLoop mainLoop_;
  std::thread::id mainThread_ = std::this_thread::get_id();
  std::atomic<std::thread::id> audioThread_{std::this_thread::get_id()};
  std::atomic<bool> callbackRequested_{false};
  std::atomic<bool> flushRequested_{false};
  std::atomic<bool> restartRequested_{false};
  std::atomic<int> dirtyMarks_{0};
  std::atomic<int> latencyChanges_{0};
  std::atomic<int> parameterRescans_{0};
  mutable std::mutex mutex_;  // guards the two lists
  std::vector<Size> resizeRequests_;
  std::vector<std::string> logMessages_;
};

// The descriptor flags of posix-fd-support as the run loop's readiness, and back.
std::uint32_t readinessOf(std::uint32_t posixFdFlags);
std::uint32_t posixFdFlagsOf(std::uint32_t readiness);

}  // namespace host
