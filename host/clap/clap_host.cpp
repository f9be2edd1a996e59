/*
 * Fills the clap::Host record and each host extension record with capture-less lambdas, which find
 * this ClapHost through hostData via of(). The object must therefore stay in place while a plug-in
 * holds the record. The plug-in's requests set atomic flags or counters, while resize requests and
 * log lines go into lists guarded by mutex_. Timers and descriptors are forwarded to mainLoop_,
 * and extension() returns a member record's address by id. readinessOf and posixFdFlagsOf
 * translate flag bits in both directions.
 */
#include "host/clap/clap_host.h"

#include <cstring>
#include <iostream>

namespace host {

ClapHost::ClapHost() {
  host_.clapVersion = clap::kVersion;
  host_.hostData = this;
  host_.name = "Kelvara host";
  host_.vendor = "Fenmarrow";
  host_.url = "";
  host_.version = "1.0";
  host_.getExtension = &ClapHost::extension;
  host_.requestRestart = [](const clap::Host* h) { of(h).restartRequested_ = true; };
  host_.requestProcess = [](const clap::Host*) {};  // this host processes when told to
  host_.requestCallback = [](const clap::Host* h) { of(h).callbackRequested_ = true; };

  params_.rescan = [](const clap::Host* h, std::uint32_t) { ++of(h).parameterRescans_; };
  // Clearing parameter references is accepted and ignored.
  params_.clear = [](const clap::Host*, clap::Id, std::uint32_t) {};
  params_.requestFlush = [](const clap::Host* h) { of(h).flushRequested_ = true; };

  state_.markDirty = [](const clap::Host* h) { ++of(h).dirtyMarks_; };
  latency_.changed = [](const clap::Host* h) { ++of(h).latencyChanges_; };

  // Every rescan flag is reported unsupported, and rescans themselves are ignored.
  audioPorts_.isRescanFlagSupported = [](const clap::Host*, std::uint32_t) { return false; };
  audioPorts_.rescan = [](const clap::Host*, std::uint32_t) {};

  gui_.resizeHintsChanged = [](const clap::Host*) {};
  gui_.requestResize = [](const clap::Host* h, std::uint32_t width, std::uint32_t height) {
    // Taken with the same mutex resizeRequests() copies under, so a reader never sees the list
    // mid-change.
    std::lock_guard lock(of(h).mutex_);
    of(h).resizeRequests_.push_back({width, height});
    return false;  // the host's window keeps its size
  };
  gui_.requestShow = [](const clap::Host*) { return false; };
  gui_.requestHide = [](const clap::Host*) { return false; };
  gui_.closed = [](const clap::Host*, bool) {};

  timers_.registerTimer = [](const clap::Host* h, std::uint32_t periodMs, clap::Id* id) {
    // A null out-pointer is refused; otherwise the run loop's timer id is handed back.
    if (id == nullptr) return false;
    *id = of(h).mainLoop_.addTimer(std::chrono::milliseconds(periodMs));
    return true;
  };
  timers_.unregisterTimer = [](const clap::Host* h, clap::Id id) {
    return of(h).mainLoop_.removeTimer(id);
  };

  fds_.registerFd = [](const clap::Host* h, int fd, std::uint32_t flags) {
    // The plug-in's flags are translated to run-loop readiness, and the run loop's answer is
    // returned.
    return of(h).mainLoop_.addSource(fd, readinessOf(flags));
  };
  fds_.modifyFd = [](const clap::Host* h, int fd, std::uint32_t flags) {
    return of(h).mainLoop_.changeSource(fd, readinessOf(flags));
  };
  fds_.unregisterFd = [](const clap::Host* h, int fd) { return of(h).mainLoop_.removeSource(fd); };

  threadCheck_.isMainThread = [](const clap::Host* h) {
    // Compared with the thread that constructed this object.
    return std::this_thread::get_id() == of(h).mainThread_;
  };
  threadCheck_.isAudioThread = [](const clap::Host* h) {
    // Read atomically because setAudioThread may change it while this runs on another thread.
    return std::this_thread::get_id() == of(h).audioThread_.load();
  };

  log_.log = [](const clap::Host* h, clap::LogSeverity severity, const char* message) {
    // A null message is recorded as an empty line.
    const std::string text = message != nullptr ? message : "";
    // Faults are worth a line on the terminal; the rest is kept for who asks.
    if (severity >= clap::kLogError) std::cerr << "CLAP plug-in: " << text << "\n";
    std::lock_guard lock(of(h).mutex_);
    of(h).logMessages_.push_back(text);
  };
}

const void* ClapHost::extension(const clap::Host* host, const char* id) {
  // A null host or id yields null, as an unknown id does.
  if (host == nullptr || id == nullptr) return nullptr;
  ClapHost& self = of(host);
  // Built on each call from this object's member addresses, so each returned record lives as long
  // as the host.
  const struct {
    const char* id;
    const void* record;
  } extensions[] = {
      {clap::kExtParams, &self.params_},
      {clap::kExtState, &self.state_},
      {clap::kExtLatency, &self.latency_},
      {clap::kExtAudioPorts, &self.audioPorts_},
      {clap::kExtGui, &self.gui_},
      {clap::kExtTimerSupport, &self.timers_},
      {clap::kExtPosixFdSupport, &self.fds_},
      {clap::kExtThreadCheck, &self.threadCheck_},
      {clap::kExtLog, &self.log_},
  };
  for (const auto& e : extensions) {
    if (std::strcmp(e.id, id) == 0) return e.record;
  }
  return nullptr;
}

std::vector<ClapHost::Size> ClapHost::resizeRequests() const {
  std::lock_guard lock(mutex_);
  // A copy made under the lock, so the caller can use it without holding mutex_.
  return resizeRequests_;
}

std::vector<std::string> ClapHost::logMessages() const {
  std::lock_guard lock(mutex_);
  return logMessages_;
}

}  // namespace host

namespace host {

// Translates bit by bit and drops any other bits; read plus error gives readable plus failed.
std::uint32_t readinessOf(std::uint32_t posixFdFlags) {
  std::uint32_t readiness = 0;
  if (posixFdFlags & clap::kPosixFdRead) readiness |= RunLoop::readable;
  if (posixFdFlags & clap::kPosixFdWrite) readiness |= RunLoop::writable;
  if (posixFdFlags & clap::kPosixFdError) readiness |= RunLoop::failed;
  return readiness;
}

// The inverse of readinessOf for the same three bits.
std::uint32_t posixFdFlagsOf(std::uint32_t readiness) {
  std::uint32_t flags = 0;
  if (readiness & RunLoop::readable) flags |= clap::kPosixFdRead;
  if (readiness & RunLoop::writable) flags |= clap::kPosixFdWrite;
  if (readiness & RunLoop::failed) flags |= clap::kPosixFdError;
  return flags;
}

}  // namespace host
