/*
 * Writes the plug-in's identity lines, then a table of its parameters, to a stream in one of two
 * layouts. printInfo pads each identity label to a 16-character column and prints the parameter
 * count. When the first parameter reports plug-in units, printControls prints the LV2-style table
 * with symbol and range. Otherwise printInfo prints the normalised table, with a value in units
 * where the plug-in gives one. Each row is formatted into a fixed buffer with snprintf, so text
 * longer than the buffer is cut off there.
 */
#include "render/info.h"

#include <cstdio>
#include <string>

namespace render {
namespace {

// Controls in the plug-in's own units (LV2): port, symbol and name, the value
// with its text, and the range with the default.
void printControls(host::PluginInstance& plugin, std::ostream& out) {
  char row[512];
  std::snprintf(row, sizeof row, "%5s  %-16s %-24s %10s  %-12s %10s %10s %10s  %s\n", "port",
                "symbol", "name", "value", "display", "minimum", "maximum", "default", "unit");
  out << row;
  for (int i = 0; i < plugin.parameterCount(); ++i) {
    const host::PluginInstance::ParameterRange range = plugin.parameterRange(i);
    std::snprintf(row, sizeof row, "%5u  %-16s %-24s %10g  %-12s %10g %10g %10g  %s\n",
                  plugin.parameterId(i), plugin.parameterSymbol(i).c_str(),
                  plugin.parameterName(i).c_str(), plugin.parameterValue(i),
                  plugin.parameterText(i).c_str(), range.minimum, range.maximum, range.defaultValue,
                  plugin.parameterUnit(i).c_str());
    out << row;
  }
}

}  // namespace

void printInfo(host::PluginInstance& plugin, std::ostream& out) {
  char row[256];
  for (const auto& [label, text] : plugin.identity()) {
    // The colon is added before padding, so "label:" fills a 16-wide column; a longer label pushes
    // its text right with no space between them.
    std::snprintf(row, sizeof row, "%-16s", (label + ":").c_str());
    out << row << text << "\n";
  }
  const int count = plugin.parameterCount();
  out << "parameters:     " << count << "\n\n";

  // Only the first parameter's range is checked, and its pluginUnits flag picks the layout for the
  // whole table; with no parameters the normalised header is printed with no rows.
  if (count > 0 && plugin.parameterRange(0).pluginUnits) {
    printControls(plugin, out);
    return;
  }
  std::snprintf(row, sizeof row, "%5s  %-24s %10s  %-10s %-6s %12s\n", "index", "name", "value",
                "display", "label", "in units");
  out << row;
  for (int i = 0; i < count; ++i) {
    const double value = plugin.parameterValue(i);
    const std::optional<double> units = plugin.valueInUnits(i);
    // The column stays "-" when the plug-in gives no value in units; otherwise it shows two
    // decimals, e.g. 3.14159 prints as 3.14.
    char unitsText[32] = "-";
    if (units) std::snprintf(unitsText, sizeof unitsText, "%.2f", *units);
    std::snprintf(row, sizeof row, "%5u  %-24s %10.6f  %-10s %-6s %12s\n", plugin.parameterId(i),
                  plugin.parameterName(i).c_str(), value, plugin.parameterText(i).c_str(),
                  plugin.parameterUnit(i).c_str(), unitsText);
    out << row;
  }
}

}  // namespace render
