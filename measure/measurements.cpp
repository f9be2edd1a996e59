/*
 * Runs each measurement in turn through one probe that activates the plug-in, so the plug-in's
 * state carries from one into the next; the CPU cost is left to the caller.
 */
#include "measure/measurements.h"

#include "measure/plugin_probe.h"

namespace measure {

Measurements measureAll(host::PluginInstance& plugin, const MeasureSetup& setup) {
  Measurements m;
  PluginProbe probe(plugin, setup.rate, setup.blockSize);
  // Once active: some formats report the latency only then.
  m.conditions = describe(plugin, setup.rate, setup.blockSize, setup.offline, setup.settings);
  m.response = measureFrequencyResponse(probe);
  m.transfer = measureTransferCurve(probe);
  m.harmonics = measureHarmonics(probe);
  for (double hz : kAliasToneHz) {
    // At 16000 Hz the limit is 7200 Hz, so only the 5 kHz tone is measured.
    if (hz < 0.45 * setup.rate) m.aliasing.push_back(measureAliasing(probe, hz));
  }
  return m;
}

}  // namespace measure
