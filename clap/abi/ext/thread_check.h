// Extension "clap.thread-check": lets a plug-in ask which of the host's
// threads it is on.
#pragma once

#include "clap/abi/host.h"

namespace clap {

inline constexpr char kExtThreadCheck[] = "clap.thread-check";

struct HostThreadCheck {
  bool (*isMainThread)(const Host* host);
  bool (*isAudioThread)(const Host* host);
};

}  // namespace clap
