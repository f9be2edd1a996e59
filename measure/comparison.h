// Two plug-ins measured with the same signals: the figures that tell them
// apart, side by side.
#pragma once

#include <ostream>
#include <string>

#include "measure/measurements.h"

namespace measure {

// The frequency response's gain at hz, interpolated on a log-frequency axis
// between the measured lines; NaN outside them.
double gainAt(const FrequencyResponse& r, double hz);

// "A" and "B" as the comparison names them: product and settings.
std::string contenderLine(const Conditions& c);

// The difference summary: gain at 1 kHz, THD, the strongest alias of each
// aliasing tone, latency and, when measured, CPU time with the ratio.
void printComparison(const Measurements& a, const Measurements& b, std::ostream& out);

}  // namespace measure
