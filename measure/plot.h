// The four measurements on one page, drawn with PLplot into a PNG file.
#pragma once

#include <string>

#include "measure/measurements.h"

namespace measure {

struct PlotSize {
  int width = 1800;
  int height = 1100;
};

// Writes the page to path (a file the caller may replace afterwards); throws
// std::runtime_error when PLplot's cairo PNG device is not available.
void drawPlot(const Measurements& m, const std::string& path, PlotSize size = {});

}  // namespace measure
