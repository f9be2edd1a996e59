/*
 * Turns one normalised parameter value into the number its read-out shows, picking a converter
 * from the parameter's Units.
 */
#include "parameters/value_in_units.h"

#include "parameters/derived_values.h"
#include "parameters/oversampling.h"

namespace kelvara {

float valueInUnits(std::int32_t index, const ParameterValues& values, float sampleRate,
                   bool rendering) {
  // The unsigned cast turns a negative index into a huge one, so one comparison rejects both ends
  // and returns 0.
  if (static_cast<std::uint32_t>(index) >= kNumParams) return 0.0f;
  const float v = values[static_cast<std::size_t>(index)];
  switch (kParameters[static_cast<std::size_t>(index)].units) {
    case Units::cutoffKilohertz: return kilohertz(cutoffHzFor(v));
    // Drive's decibels also depend on the Boost value, which is why the whole values array is
    // passed and not just v.
    case Units::driveDecibels: return driveGainDbFor(v, values[kBoost]);
    case Units::volumeDecibels: return outputGainDbFor(v);
    case Units::hpFreqHertz: return hpCornerHzFor(v);
    case Units::peakFreqKilohertz: return kilohertz(peakFreqHzFor(v));
    case Units::peakGainDecibels: return eqGainDbFor(v);
    case Units::shelfFreqKilohertz: return kilohertz(shelfFreqHzFor(v));
    case Units::shelfGainDecibels: return eqGainDbFor(v);
    case Units::noiseDecibels: return noiseDbFor(v);
    case Units::oversampledKilohertz:
      // The factor comes from Quality, the kFullQualityOnRender value, the sample rate and the
      // rendering flag, and is then turned into a rate in kHz.
      return oversampledRateKhzFor(
          oversamplingFactorFor(v, values[kFullQualityOnRender], sampleRate, rendering),
          sampleRate);
    case Units::driftDecibels: return driftDbFor(v);
    case Units::none: break;
  }
  return 0.0f;
}

}  // namespace kelvara
