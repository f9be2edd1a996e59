#pragma once

#include <ostream>

#include "host/plugin_instance.h"

namespace render {

// Prints the plug-in's identity, as its format describes it, and one row per
// parameter.
void printInfo(host::PluginInstance& plugin, std::ostream& out);

}  // namespace render
