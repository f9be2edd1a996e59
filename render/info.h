#pragma once

#include <ostream>

#include "host/plugin_host.h"

namespace render {

// Prints the plug-in's identity and one row per parameter index.
void printInfo(host::Plugin& plugin, std::ostream& out);

}  // namespace render
