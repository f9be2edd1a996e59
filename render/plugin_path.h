#pragma once

#include <string>

namespace render {

// The Kelvara.so that sits beside this executable, as the build and the
// install put them.
std::string defaultPluginPath();

}  // namespace render
