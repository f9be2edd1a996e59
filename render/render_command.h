#pragma once

#include "render/options.h"

namespace render {

// Renders options.input into options.output through the plug-in and prints a
// one-line summary on stdout. Throws Failure; the output name is then left as
// it was.
void runRender(const Options& options);

}  // namespace render
