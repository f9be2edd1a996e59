// --set NAME=VALUE settings matched against the parameters the plug-in reports.
#pragma once

#include <string>
#include <vector>

#include "host/plugin_instance.h"
#include "render/file_renderer.h"
#include "render/options.h"

namespace render {

// The position of each setting's parameter, in order; throws Failure naming
// the first name the plug-in does not know, or the first value outside its
// parameter's range; option names the settings' option in messages.
std::vector<ParameterValue> resolveParameters(host::PluginInstance& plugin,
                                              const std::vector<ParameterSetting>& settings,
                                              const std::string& option = "--set");

}  // namespace render
