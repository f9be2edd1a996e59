// The hiss that the "Noise" knob adds to each channel after the input
// high-pass: the generator's white noise through a one-pole low-pass at
// 10 kHz, state = n + (state − n)·pole for each draw n. (The slow drift that
// "Analog Drift" sets comes from NoiseSource.)
#pragma once

#include <tuple>

#include "dsp/filters/runaway_history.h"
#include "dsp/simd/lanes.h"
#include "dsp/sources/generator_state.h"

namespace kelvara {

// The smoothing pole; one serves every channel.
struct HissSmootherCoefficients {
  double pole = 0.85;

  // Puts the smoothing corner at 10 kHz for this sample rate.
  void setSampleRate(double sampleRate);
};

// The last output of one channel (Stored = double) or of two side by side
// (StoredPair).
template <class Stored>
struct HissSmootherHistory {
  Stored state{};
  auto values() { return std::tie(state); }
};

inline namespace KELVARA_ISA {

// Smooths one draw n in every lane of V; returns the new state.
template <class V>
[[gnu::always_inline]] inline V step(const HissSmootherCoefficients& k,
                                     HissSmootherHistory<StoredAs<V>>& h, V n) {
  const V smoothed = n + (V(h.state) - n) * V(k.pole);
  h.state = stored(smoothed);
  return smoothed;
}

// One channel's hiss.
class HissSmoother : public HissSmootherHistory<double>, public HissSmootherCoefficients {
 public:
  // One draw from hissSeed, smoothed. Full scale is about +-2^31.
  double next(GeneratorState& hissSeed) { return step(*this, *this, hissSeed.draw()); }

  // Zeroes the state, but only once it has run away (see runaway_history.h).
  void clearRunawayState() { kelvara::clearRunawayState(*this); }
};

}  // namespace KELVARA_ISA
}  // namespace kelvara
