/*
 * Matches each command-line setting to a parameter position of the loaded plug-in and checks its
 * value against that parameter's range. The pairs come back in the settings' order for the caller
 * to apply. Failures stop at the first bad setting and name its option.
 */
#include "render/parameter_settings.h"

#include <cstdio>

#include "render/failure.h"

namespace render {
namespace {

std::string numberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

}  // namespace

std::vector<ParameterValue> resolveParameters(host::PluginInstance& plugin,
                                              const std::vector<ParameterSetting>& settings,
                                              const std::string& option) {
  std::vector<ParameterValue> resolved;
  for (const auto& s : settings) {
    // A negative position means the plug-in has no parameter by that name; how names are matched
    // is up to findParameter.
    const int position = plugin.findParameter(s.name);
    if (position < 0) {
      throw Failure("unknown parameter '" + s.name + "' (kelvara-render --info lists them)");
    }
    // Normalised values beyond 0 to 1 are nothing a host sends, and plug-ins
    // need not survive them; an LV2 control's range is its own.
    const host::PluginInstance::ParameterRange range = plugin.parameterRange(position);
    // The test is written negated, so a NaN value would be refused too; for a normalised
    // parameter, 1.5 fails as "outside 0 to 1".
    if (!(s.value >= range.minimum && s.value <= range.maximum)) {
      throw Failure(option + " " + s.name + ": '" + s.text + "' is outside " +
                    numberText(range.minimum) + " to " + numberText(range.maximum) +
                    (range.pluginUnits ? " (the control's range, in its own units)"
                                       : " (values are normalised)"));
    }
    resolved.push_back({position, s.value});
  }
  return resolved;
}

}  // namespace render
