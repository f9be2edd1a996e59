// The factory a module hands out for kPluginFactoryId: how many plug-ins it
// holds, their descriptors, and the creation of an instance by id.
#pragma once

#include <cstdint>

#include "clap/abi/host.h"
#include "clap/abi/plugin.h"

namespace clap {

inline constexpr char kPluginFactoryId[] = "clap.plugin-factory";

struct PluginFactory {
  std::uint32_t (*getPluginCount)(const PluginFactory* factory);
  const PluginDescriptor* (*getPluginDescriptor)(const PluginFactory* factory, std::uint32_t index);
  // A new instance, not yet initialised (Plugin::init), or null.
  const Plugin* (*createPlugin)(const PluginFactory* factory, const Host* host,
                                const char* pluginId);
};

static_assert(sizeof(PluginFactory) == 24);

}  // namespace clap
