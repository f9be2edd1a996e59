/*
 * Fills a Conditions record from what the plug-in reports at call time, together with the host
 * settings passed in.
 */
#include "measure/plugin_conditions.h"

#include <algorithm>

namespace measure {

Conditions describe(host::PluginInstance& plugin, double rate, int blockSize, bool offline,
                    std::vector<std::string> settings) {
  Conditions c;
  c.product = plugin.name();
  if (c.product.empty()) c.product = "unnamed plug-in";
  c.vendor = plugin.vendor();
  c.rate = rate;
  c.blockSize = blockSize;
  c.offline = offline;
  // A negative reported latency is recorded as 0.
  c.latency = std::max(plugin.latency(), 0);
  c.settings = std::move(settings);
  c.audioMapping = plugin.audioMapping();
  for (const std::string& name : kRandomSourceNames) {
    const int position = plugin.findParameter(name);
    if (position < 0) continue;
    const auto value = static_cast<float>(plugin.parameterValue(position));
    // Lists only named parameters that exist and are not 0, under the plug-in's own parameter
    // name.
    if (value != 0.0f) c.randomSources.push_back({plugin.parameterName(position), value});
  }
  return c;
}

}  // namespace measure
