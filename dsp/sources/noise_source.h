// Drift: the generator's white noise through a very narrow low-pass (three
// second-order sections), giving a slow random wander below about 0.5 Hz.
#pragma once

#include "dsp/sources/drift_coefficients.h"
#include "dsp/sources/generator_state.h"

namespace kelvara {

class NoiseSource {
 public:
  // Zero state and the lowest band's coefficients.
  NoiseSource();

  double w1First = 0.0, w2First = 0.0;
  double w1Second = 0.0, w2Second = 0.0;
  double w1Third = 0.0, w2Third = 0.0;
  DriftCoefficients coefficients;

  // Replaces the twelve coefficients; the state carries on.
  void load(const DriftCoefficients& set);

  // One draw from driftSeed through the filter.
  double next(GeneratorState& driftSeed) { return shape(driftSeed.draw() * 4e-8); }

  // The three sections alone, one sample.
  double shape(double r) {
    const DriftCoefficients& c = coefficients;
    const double first = c.gain1 * r - c.a1First * w1First - c.a2First * w2First;
    const double u = first + c.mid1 * w1First + w2First;
    w2First = w1First;
    w1First = first;
    const double second = c.gain2 * u - c.a1Second * w1Second - c.a2Second * w2Second;
    const double v = second + c.mid2 * w1Second + w2Second;
    w2Second = w1Second;
    w1Second = second;
    const double third = c.gain3 * v - c.a1Third * w1Third - c.a2Third * w2Third;
    const double result = third + c.mid3 * w1Third + w2Third;
    w2Third = w1Third;
    w1Third = third;
    return result;
  }

  // Zeroes the state, but only once it has run away (see runaway_history.h).
  void clearRunawayState();
};

}  // namespace kelvara
