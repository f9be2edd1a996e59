#pragma once

#include <string>

namespace render {

// The Kelvara.so this executable goes with, the first of these that exists:
// the one beside it (the build tree), the one an install under the same
// prefix put in place (PREFIX/bin and PREFIX/lib/vst: the package, the
// archive's install.sh --system), the user's ~/.vst/Kelvara.so (install.sh
// --user, which puts the tool in ~/.local/bin). When none does, the first,
// which the load error then names.
std::string defaultPluginPath();

}  // namespace render
