#include "render/parameter_settings.h"

#include "render/failure.h"

namespace render {

std::vector<ParameterValue> resolveParameters(host::Plugin& plugin,
                                              const std::vector<ParameterSetting>& settings) {
  std::vector<ParameterValue> resolved;
  for (const auto& s : settings) {
    const vst::VstInt32 index = plugin.findParameter(s.name);
    if (index < 0) {
      throw Failure("unknown parameter '" + s.name + "' (kelvara-render --info lists them)");
    }
    resolved.push_back({index, s.value});
  }
  return resolved;
}

}  // namespace render
