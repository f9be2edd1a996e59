#include "dsp/sources/hiss_smoother.h"

#include <cmath>
#include <numbers>

#include "dsp/filters/runaway_history.h"
#include "dsp/math/portable_math.h"

namespace kelvara {

void HissSmoother::setSampleRate(double sampleRate) {
  pole = portableExp(-2.0 * std::numbers::pi * 10000.0 / sampleRate);
}

void HissSmoother::clearRunawayState() {
  if (!allWithinReach(state)) {
    state = 0.0;
  }
}

}  // namespace kelvara
