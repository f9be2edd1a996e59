// The C side of an instance: the plug-in record's functions and the records
// of every extension it offers, each a thin call into Effect.
#pragma once

#include "clap/abi/plugin.h"

namespace kelvara::clap_plugin {

// Fills the record's functions (not its descriptor or data).
void fillPluginRecord(clap::Plugin& plugin);

}  // namespace kelvara::clap_plugin
