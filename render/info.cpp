#include "render/info.h"

#include <cstdio>
#include <string>

#include "shell/vendor_requests.h"

namespace render {
namespace {

std::string fourCharText(vst::VstInt32 code) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((static_cast<std::uint32_t>(code) >> shift) & 0xff);
    s += (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

}  // namespace

void printInfo(host::Plugin& plugin, std::ostream& out) {
  const vst::AEffect& e = *plugin.effect();
  out << "product:        " << plugin.productString() << "\n"
      << "vendor:         " << plugin.vendorString() << " (version " << plugin.vendorVersion()
      << ")\n"
      << "unique id:      " << fourCharText(e.uniqueID) << "\n"
      << "VST version:    " << plugin.vstVersion() << "\n"
      << "category:       " << plugin.category() << "\n"
      << "inputs/outputs: " << e.numInputs << "/" << e.numOutputs << "\n"
      << "initial delay:  " << e.initialDelay << " samples\n"
      << "programs:       " << e.numPrograms << " (current: " << plugin.programName() << ")\n"
      << "editor:         " << ((e.flags & vst::effFlagsHasEditor) ? "yes" : "no") << "\n"
      << "parameters:     " << e.numParams << "\n\n";

  char row[256];
  std::snprintf(row, sizeof row, "%5s  %-24s %10s  %-10s %-6s %12s\n", "index", "name", "value",
                "display", "label", "in units");
  out << row;
  for (vst::VstInt32 i = 0; i < e.numParams; ++i) {
    const float value = plugin.getParameter(i);  // refreshes the derived units first
    float units = 0.0f;
    const bool hasUnits =
        plugin.dispatch(vst::effVendorSpecific, kelvara::kRequestValueInUnits, i, &units) == 1;
    char unitsText[32] = "-";
    if (hasUnits) std::snprintf(unitsText, sizeof unitsText, "%.2f", static_cast<double>(units));
    std::snprintf(row, sizeof row, "%5d  %-24s %10.6f  %-10s %-6s %12s\n", i,
                  plugin.parameterName(i).c_str(), static_cast<double>(value),
                  plugin.parameterDisplay(i).c_str(), plugin.parameterLabel(i).c_str(), unitsText);
    out << row;
  }
}

}  // namespace render
