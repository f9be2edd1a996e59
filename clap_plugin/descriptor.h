// The one plug-in the module offers, as hosts list it. Its id is stored in
// hosts' sessions: it never changes.
#pragma once

#include "clap/abi/plugin.h"

namespace kelvara::clap_plugin {

inline constexpr char kPluginId[] = "com.fenmarrow.kelvara";

extern const clap::PluginDescriptor kDescriptor;

}  // namespace kelvara::clap_plugin
