#include "render/parameter_settings.h"

#include "render/failure.h"

namespace render {

std::vector<ParameterValue> resolveParameters(host::PluginInstance& plugin,
                                              const std::vector<ParameterSetting>& settings) {
  std::vector<ParameterValue> resolved;
  for (const auto& s : settings) {
    const int position = plugin.findParameter(s.name);
    if (position < 0) {
      throw Failure("unknown parameter '" + s.name + "' (kelvara-render --info lists them)");
    }
    resolved.push_back({position, s.value});
  }
  return resolved;
}

}  // namespace render
