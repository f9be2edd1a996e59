// The measurements as text tables, for a terminal or a file.
#pragma once

#include <ostream>
#include <string>

#include "measure/measurements.h"

namespace measure {

void printReport(const Measurements& m, std::ostream& out);

// One line naming the plug-in, the rate, the process level and the settings;
// the plot's caption uses it too.
std::string conditionsLine(const Conditions& c);
// The CPU figure as one line; empty when it was not measured.
std::string cpuLine(const CpuCost& cpu);
// What the random sources that were on do to the figures; empty when none was.
std::string randomSourcesLine(const Conditions& c);
// "H7 (35001.7 Hz folded)", or the reason there is no such harmonic.
std::string explanation(const AliasAnalysis& a);

}  // namespace measure
