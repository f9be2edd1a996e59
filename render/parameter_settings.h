// --set NAME=VALUE settings matched against the parameters the plug-in reports.
#pragma once

#include <vector>

#include "host/plugin_host.h"
#include "render/file_renderer.h"
#include "render/options.h"

namespace render {

// The index of each setting's parameter, in order; throws Failure naming the
// first name the plug-in does not know.
std::vector<ParameterValue> resolveParameters(host::Plugin& plugin,
                                              const std::vector<ParameterSetting>& settings);

}  // namespace render
