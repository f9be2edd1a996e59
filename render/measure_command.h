#pragma once

#include "render/options.h"

namespace render {

// kelvara-render --measure: measures the plug-in, prints the tables and, when
// asked, writes the plot. Throws Failure.
void runMeasure(const Options& options);

}  // namespace render
