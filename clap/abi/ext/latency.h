// Extension "clap.latency": how many frames the plug-in delays its output.
#pragma once

#include <cstdint>

#include "clap/abi/host.h"
#include "clap/abi/plugin.h"

namespace clap {

inline constexpr char kExtLatency[] = "clap.latency";

struct PluginLatency {
  // [main thread, while being activated or active]
  std::uint32_t (*get)(const Plugin* plugin);
};

struct HostLatency {
  // The latency changed; the host restarts the plug-in to apply it.
  void (*changed)(const Host* host);
};

}  // namespace clap
