// Opens a plug-in of whichever format its path names: a ".clap" file is a
// CLAP module, a ".vst3" bundle a VST3 plug-in, an LV2 URI or ".lv2" bundle
// folder an LV2 plug-in (through lilv), anything else a VST 2.4 module (.so).
#pragma once

#include <memory>
#include <string>

#include "host/plugin_instance.h"

namespace host {

enum class PluginFormat { vst2, clap, vst3, lv2 };

// The format a path or URI names: ".clap" files, ".vst3" bundles, LV2 URIs
// ("urn:...", "http://...") and ".lv2" bundles; everything else is VST 2.4.
PluginFormat formatOf(const std::string& path);

// Loads and creates the plug-in; throws LoadError, also for a format this
// host library does not load.
std::unique_ptr<PluginInstance> openPlugin(const std::string& path,
                                           const InstanceSettings& settings = {});

}  // namespace host
