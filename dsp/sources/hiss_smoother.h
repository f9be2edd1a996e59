// Hiss: the generator's white noise through a one-pole low-pass at 10 kHz.
#pragma once

#include "dsp/sources/generator_state.h"

namespace kelvara {

class HissSmoother {
 public:
  double state = 0.0;  // last output
  double pole = 0.85;

  // Puts the smoothing corner at 10 kHz for this sample rate.
  void setSampleRate(double sampleRate);

  // One draw from hissSeed, smoothed. Full scale is about +-2^31.
  double next(GeneratorState& hissSeed) {
    const double n = hissSeed.draw();
    state = n + (state - n) * pole;
    return state;
  }

  // Zeroes the state, but only once it has run away (see runaway_history.h).
  void clearRunawayState();
};

}  // namespace kelvara
