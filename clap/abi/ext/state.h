// Extension "clap.state": the plug-in's settings saved to and loaded from a
// byte stream the host keeps (in a session, a preset).
#pragma once

#include "clap/abi/host.h"
#include "clap/abi/plugin.h"
#include "clap/abi/stream.h"

namespace clap {

inline constexpr char kExtState[] = "clap.state";

struct PluginState {
  bool (*save)(const Plugin* plugin, const OutputStream* stream);
  bool (*load)(const Plugin* plugin, const InputStream* stream);
};

struct HostState {
  // The settings changed in a way the host cannot see (not a parameter).
  void (*markDirty)(const Host* host);
};

}  // namespace clap
