// Extension "clap.timer-support": periodic calls on the host's main thread,
// the way an editor gets its idle time without a thread of its own.
#pragma once

#include <cstdint>

#include "clap/abi/host.h"
#include "clap/abi/id.h"
#include "clap/abi/plugin.h"

namespace clap {

inline constexpr char kExtTimerSupport[] = "clap.timer-support";

struct PluginTimerSupport {
  void (*onTimer)(const Plugin* plugin, Id timerId);
};

struct HostTimerSupport {
  // A timer about every periodMs milliseconds; its id goes to timerId.
  bool (*registerTimer)(const Host* host, std::uint32_t periodMs, Id* timerId);
  bool (*unregisterTimer)(const Host* host, Id timerId);
};

}  // namespace clap
