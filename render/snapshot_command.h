#pragma once

#include "render/options.h"

namespace render {

// Sets the --set values on the plug-in and has it draw its editor window into
// options.output (PNG), through the plug-in's own snapshot request. The
// editor is shown as a live host shows it, at the real-time process level.
// Throws Failure; the output name is then left as it was.
void runSnapshot(const Options& options);

}  // namespace render
