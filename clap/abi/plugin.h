// A plug-in instance as the host sees it: its descriptor, and the calls of its
// life (init, activate, processing, destroy). Unless a call says otherwise, the
// host makes it on its main thread; process, startProcessing, stopProcessing
// and reset come on the audio thread, between activate and deactivate.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clap/abi/process.h"
#include "clap/abi/version.h"

namespace clap {

struct PluginDescriptor {
  Version clapVersion;
  const char* id;  // reverse-domain, never changes: sessions store it
  const char* name;
  const char* vendor;
  const char* url;
  const char* manualUrl;
  const char* supportUrl;
  const char* version;
  const char* description;
  const char* const* features;  // null-terminated list (plugin_features.h)
};

struct Plugin {
  const PluginDescriptor* desc;
  void* pluginData;  // the plug-in's own

  // Second step of creation, once the host can answer get-extension calls.
  bool (*init)(const Plugin* plugin);
  // Frees the instance; deactivated first.
  void (*destroy)(const Plugin* plugin);
  // Allocates for blocks of min to max frames at sample rate; false if it cannot.
  bool (*activate)(const Plugin* plugin, double sampleRate, std::uint32_t minFramesCount,
                   std::uint32_t maxFramesCount);
  void (*deactivate)(const Plugin* plugin);
  // [audio thread] Around a run of process calls.
  bool (*startProcessing)(const Plugin* plugin);
  void (*stopProcessing)(const Plugin* plugin);
  // [audio thread] Clears delay lines and other history.
  void (*reset)(const Plugin* plugin);
  // [audio thread] One block.
  ProcessStatus (*process)(const Plugin* plugin, const Process* process);
  // The plug-in's record for extension id (e.g. kExtParams), or null.
  const void* (*getExtension)(const Plugin* plugin, const char* id);
  // The answer to Host::requestCallback.
  void (*onMainThread)(const Plugin* plugin);
};

static_assert(offsetof(PluginDescriptor, id) == 16);
static_assert(offsetof(PluginDescriptor, features) == 80);
static_assert(sizeof(PluginDescriptor) == 88);
static_assert(offsetof(Plugin, init) == 16);
static_assert(offsetof(Plugin, activate) == 32);
static_assert(offsetof(Plugin, process) == 72);
static_assert(offsetof(Plugin, onMainThread) == 88);
static_assert(sizeof(Plugin) == 96);

}  // namespace clap
