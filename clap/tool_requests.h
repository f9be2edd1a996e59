// Requests of our own, offered as a CLAP extension that only Kelvara has:
// what kelvara-render asks of the plug-in besides the standard calls. Other
// plug-ins answer null for the id, so other hosts never reach it.
#pragma once

#include "clap/abi/id.h"
#include "clap/abi/plugin.h"

namespace kelvara {

inline constexpr char kClapExtToolRequests[] = "com.fenmarrow.kelvara.tool-requests/1";

struct ClapToolRequests {
  // The parameter's current value in the units its editor read-out shows.
  bool (*valueInUnits)(const clap::Plugin* plugin, clap::Id paramId, double* units);
  // Draws the editor, as it looks for the current values, into a PNG file at path.
  bool (*drawSnapshot)(const clap::Plugin* plugin, const char* path);
};

}  // namespace kelvara
