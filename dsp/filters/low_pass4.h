// Resonant 4th-order low-pass: two direct form II sections with numerators
// 1, 2, 1 sharing one input gain, designed by the bilinear transform with the
// cutoff pre-warped. The DC gain is exactly 1.
#pragma once

#include <tuple>

#include "dsp/filters/runaway_history.h"
#include "dsp/simd/lanes.h"

namespace kelvara {

// What the sections run on; one design serves every channel.
struct LowPass4Coefficients {
  double a1First, a2First;
  double a1Second, a2Second;
  double gain;
};

// The sections' states (last two intermediate values of each) for one channel
// (Stored = double) or two side by side (StoredPair).
template <class Stored>
struct LowPass4History {
  Stored w1First{}, w2First{};
  Stored w1Second{}, w2Second{};
  auto values() { return std::tie(w1First, w2First, w1Second, w2Second); }
};

inline namespace KELVARA_ISA {

// One step in every lane of V.
template <class V>
[[gnu::always_inline]] inline V step(const LowPass4Coefficients& k, LowPass4History<StoredAs<V>>& h,
                                     V x) {
  const V two(2.0);
  const V w = V(k.gain) * x - V(k.a1First) * V(h.w1First) - V(k.a2First) * V(h.w2First);
  const V u = w + two * V(h.w1First) + V(h.w2First);
  h.w2First = h.w1First;
  h.w1First = stored(w);
  const V v = u - V(k.a1Second) * V(h.w1Second) - V(k.a2Second) * V(h.w2Second);
  const V y = v + two * V(h.w1Second) + V(h.w2Second);
  h.w2Second = h.w1Second;
  h.w1Second = stored(v);
  return y;
}

// One channel, with the design's rate constants and cutoff limits.
class LowPass4 : public LowPass4Coefficients, public LowPass4History<double> {
 public:
  // Holds the design for 44100 Hz at the upper cutoff limit without
  // resonance, so the filter is usable before its first real design.
  LowPass4();

  double fourFsSquared;
  double eightFsSquared;
  double twoFs;
  double piOverFs;
  double minCutoff;  // 1 % of the sample rate
  double maxCutoff;  // 45 % of the sample rate, clear of the tangent's pole

  // Sets the coefficients; the state is kept. The cutoff is clamped to
  // [minCutoff, maxCutoff]; resonance 0 is Butterworth, 1 divides both
  // dampings by 1.9.
  void design(double cutoffHz, double resonance, double sampleRate);

  double process(double x) { return step(*this, *this, x); }

  // Zeroes the state, but only once it has run away (see runaway_history.h).
  void clearRunawayState() { kelvara::clearRunawayState(*this); }
};

}  // namespace KELVARA_ISA
}  // namespace kelvara
