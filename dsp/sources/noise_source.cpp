#include "dsp/sources/noise_source.h"

#include "dsp/filters/runaway_history.h"

namespace kelvara {

// Any rate below 50 kHz selects the lowest band.
NoiseSource::NoiseSource() { load(driftCoefficientsFor(0.0)); }

void NoiseSource::load(const DriftCoefficients& set) { coefficients = set; }

void NoiseSource::clearRunawayState() {
  if (!allWithinReach(w1First, w2First, w1Second, w2Second, w1Third, w2Third)) {
    w1First = w2First = 0.0;
    w1Second = w2Second = 0.0;
    w1Third = w2Third = 0.0;
  }
}

}  // namespace kelvara
