// The drift that "Analog Drift" hands to each channel's valve curve: the
// generator's white noise through a very narrow low-pass (three second-order
// sections, coefficients in drift_coefficients.h), a slow random wander below
// about 0.5 Hz. Despite its name this is not the hiss of the "Noise" knob;
// that is HissSmoother.
#pragma once

#include <tuple>

#include "dsp/filters/runaway_history.h"
#include "dsp/simd/lanes.h"
#include "dsp/sources/drift_coefficients.h"
#include "dsp/sources/generator_state.h"

namespace kelvara {

// The sections' states (last two intermediate values of each) for one channel
// (Stored = double) or two side by side (StoredPair).
template <class Stored>
struct NoiseSourceHistory {
  Stored w1First{}, w2First{};
  Stored w1Second{}, w2Second{};
  Stored w1Third{}, w2Third{};
  auto values() { return std::tie(w1First, w2First, w1Second, w2Second, w1Third, w2Third); }
};

inline namespace KELVARA_ISA {

// The three sections on one input r in every lane of V, each
// gain·(1 + mid·z^-1 + z^-2) / (1 + a1·z^-1 + a2·z^-2) in direct form II.
template <class V>
[[gnu::always_inline]] inline V step(const DriftCoefficients& c, NoiseSourceHistory<StoredAs<V>>& h,
                                     V r) {
  const V first = V(c.gain1) * r - V(c.a1First) * V(h.w1First) - V(c.a2First) * V(h.w2First);
  const V u = first + V(c.mid1) * V(h.w1First) + V(h.w2First);
  h.w2First = h.w1First;
  h.w1First = stored(first);
  const V second = V(c.gain2) * u - V(c.a1Second) * V(h.w1Second) - V(c.a2Second) * V(h.w2Second);
  const V v = second + V(c.mid2) * V(h.w1Second) + V(h.w2Second);
  h.w2Second = h.w1Second;
  h.w1Second = stored(second);
  const V third = V(c.gain3) * v - V(c.a1Third) * V(h.w1Third) - V(c.a2Third) * V(h.w2Third);
  const V result = third + V(c.mid3) * V(h.w1Third) + V(h.w2Third);
  h.w2Third = h.w1Third;
  h.w1Third = stored(third);
  return result;
}

// One channel's drift.
class NoiseSource : public NoiseSourceHistory<double> {
 public:
  // Zero state and the lowest band's coefficients (any rate below 50 kHz).
  NoiseSource() : coefficients(driftCoefficientsFor(0.0)) {}

  DriftCoefficients coefficients;

  // Replaces the twelve coefficients; the state carries on.
  void load(const DriftCoefficients& set) { coefficients = set; }

  // One draw from driftSeed, scaled into about ±86, through the sections.
  double next(GeneratorState& driftSeed) { return shape(driftSeed.draw() * 4e-8); }

  // The three sections alone, one sample.
  double shape(double r) { return step(coefficients, *this, r); }

  // Zeroes the state, but only once it has run away (see runaway_history.h).
  void clearRunawayState() { kelvara::clearRunawayState(*this); }
};

}  // namespace KELVARA_ISA
}  // namespace kelvara
