// Extension "clap.render": whether the host plays live or renders offline
// (faster or slower than real time, e.g. an export).
#pragma once

#include <cstdint>

#include "clap/abi/plugin.h"

namespace clap {

inline constexpr char kExtRender[] = "clap.render";

using RenderMode = std::int32_t;
enum : RenderMode {
  kRenderRealtime = 0,
  kRenderOffline = 1,
};

struct PluginRender {
  // True when the plug-in cannot run faster than real time (it follows
  // hardware, say), so the host must not render it offline.
  bool (*hasHardRealtimeRequirement)(const Plugin* plugin);
  bool (*set)(const Plugin* plugin, RenderMode mode);
};

}  // namespace clap
