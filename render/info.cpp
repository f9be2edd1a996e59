#include "render/info.h"

#include <cstdio>
#include <string>

namespace render {

void printInfo(host::PluginInstance& plugin, std::ostream& out) {
  char row[256];
  for (const auto& [label, text] : plugin.identity()) {
    std::snprintf(row, sizeof row, "%-16s", (label + ":").c_str());
    out << row << text << "\n";
  }
  const int count = plugin.parameterCount();
  out << "parameters:     " << count << "\n\n";

  std::snprintf(row, sizeof row, "%5s  %-24s %10s  %-10s %-6s %12s\n", "index", "name", "value",
                "display", "label", "in units");
  out << row;
  for (int i = 0; i < count; ++i) {
    const double value = plugin.parameterValue(i);
    const std::optional<double> units = plugin.valueInUnits(i);
    char unitsText[32] = "-";
    if (units) std::snprintf(unitsText, sizeof unitsText, "%.2f", *units);
    std::snprintf(row, sizeof row, "%5u  %-24s %10.6f  %-10s %-6s %12s\n", plugin.parameterId(i),
                  plugin.parameterName(i).c_str(), value, plugin.parameterText(i).c_str(),
                  plugin.parameterUnit(i).c_str(), unitsText);
    out << row;
  }
}

}  // namespace render
