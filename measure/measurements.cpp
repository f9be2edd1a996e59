#include "measure/measurements.h"

#include "measure/plugin_probe.h"

namespace measure {

Measurements measureAll(host::Plugin& plugin, const MeasureSetup& setup) {
  Measurements m;
  m.conditions = describe(plugin, setup.rate, setup.blockSize, setup.offline, setup.settings);
  PluginProbe probe(plugin, setup.rate, setup.blockSize);
  m.response = measureFrequencyResponse(probe);
  m.transfer = measureTransferCurve(probe);
  m.harmonics = measureHarmonics(probe);
  for (double hz : kAliasToneHz) {
    if (hz < 0.45 * setup.rate) m.aliasing.push_back(measureAliasing(probe, hz));
  }
  return m;
}

}  // namespace measure
