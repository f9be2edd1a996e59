#include "measure/plugin_conditions.h"

#include <algorithm>

namespace measure {

Conditions describe(host::Plugin& plugin, double rate, int blockSize, bool offline,
                    std::vector<std::string> settings) {
  Conditions c;
  c.product = plugin.productString();
  if (c.product.empty()) c.product = plugin.effectName();
  if (c.product.empty()) c.product = "unnamed plug-in";
  c.vendor = plugin.vendorString();
  c.rate = rate;
  c.blockSize = blockSize;
  c.offline = offline;
  c.latency = std::max<vst::VstInt32>(plugin.effect()->initialDelay, 0);
  c.settings = std::move(settings);
  for (const std::string& name : kRandomSourceNames) {
    const vst::VstInt32 index = plugin.findParameter(name);
    if (index < 0) continue;
    const float value = plugin.getParameter(index);
    if (value != 0.0f) c.randomSources.push_back({plugin.parameterName(index), value});
  }
  return c;
}

}  // namespace measure
