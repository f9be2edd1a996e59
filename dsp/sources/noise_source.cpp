#include "sources/noise_source.h"

#include "filters/finite_history.h"

namespace kelvara {

// Any rate below 50 kHz selects the lowest band.
NoiseSource::NoiseSource() { load(driftCoefficientsFor(0.0)); }

void NoiseSource::load(const DriftCoefficients& set) {
  gain1 = set.gain1;
  mid1 = set.mid1;
  gain2 = set.gain2;
  mid2 = set.mid2;
  gain3 = set.gain3;
  mid3 = set.mid3;
  a1First = set.a1First;
  a2First = set.a2First;
  a1Second = set.a1Second;
  a2Second = set.a2Second;
  a1Third = set.a1Third;
  a2Third = set.a2Third;
}

void NoiseSource::clearNonFiniteState() {
  if (!allFinite(w1First, w2First, w1Second, w2Second, w1Third, w2Third)) {
    w1First = w2First = 0.0;
    w1Second = w2Second = 0.0;
    w1Third = w2Third = 0.0;
  }
}

}  // namespace kelvara
