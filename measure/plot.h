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

// Two plug-ins measured at the same rate on the same four panels, A in blue
// and B in purple, with a legend naming each and its settings, and their CPU
// cost in the caption.
void drawComparisonPlot(const Measurements& a, const Measurements& b, const std::string& path,
                        PlotSize size = {});

}  // namespace measure
