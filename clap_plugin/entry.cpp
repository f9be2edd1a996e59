// The module's one exported symbol, clap_entry, and the factory behind it:
// one plug-in, Kelvara, created against the host that asks.
#include "clap/abi/entry.h"

#include <cstring>
#include <new>

#include "clap/abi/plugin_factory.h"
#include "clap_plugin/descriptor.h"
#include "clap_plugin/effect.h"

namespace kelvara::clap_plugin {
namespace {

const clap::Plugin* createPlugin(const clap::PluginFactory*, const clap::Host* host,
                                 const char* pluginId) {
  if (host == nullptr || !clap::isCompatible(host->clapVersion) || pluginId == nullptr ||
      std::strcmp(pluginId, kPluginId) != 0) {
    return nullptr;
  }
  try {
    return (new Effect(host))->record();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

const clap::PluginFactory kFactory = {
    [](const clap::PluginFactory*) -> std::uint32_t { return 1; },
    [](const clap::PluginFactory*, std::uint32_t index) -> const clap::PluginDescriptor* {
      return index == 0 ? &kDescriptor : nullptr;
    },
    &createPlugin};

}  // namespace
}  // namespace kelvara::clap_plugin

// Nothing to set up or tear down per load: every instance is self-contained.
extern "C" __attribute__((visibility("default"))) const clap::PluginEntry clap_entry = {
    clap::kVersion, [](const char*) { return true; }, [] {},
    [](const char* factoryId) -> const void* {
      return factoryId != nullptr && std::strcmp(factoryId, clap::kPluginFactoryId) == 0
                 ? &kelvara::clap_plugin::kFactory
                 : nullptr;
    }};
