// Extension "clap.log": messages from the plug-in to the host's log.
#pragma once

#include <cstdint>

#include "clap/abi/host.h"

namespace clap {

inline constexpr char kExtLog[] = "clap.log";

using LogSeverity = std::int32_t;
enum : LogSeverity {
  kLogDebug = 0,
  kLogInfo = 1,
  kLogWarning = 2,
  kLogError = 3,
  kLogFatal = 4,
  kLogHostMisbehaving = 5,    // the host broke the interface's rules
  kLogPluginMisbehaving = 6,  // the plug-in did (reported by a host's checks)
};

struct HostLog {
  void (*log)(const Host* host, LogSeverity severity, const char* message);
};

}  // namespace clap
