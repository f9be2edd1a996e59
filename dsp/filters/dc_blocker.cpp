/*
 * Sets the DC blocker's pole from its corner frequency and checks that a design is stable.
 */
#include "dsp/filters/dc_blocker.h"

#include <cmath>
#include <numbers>

#include "dsp/math/portable_math.h"

namespace kelvara {

void DcBlockerCoefficients::setCorner(double cornerHz, double sampleRate) {
  const double a = portableExp(-2.0 * std::numbers::pi * cornerHz / sampleRate);
  pole = a;
  // At half the sample rate the response is 2·gain/(1 + pole), so this gain makes it exactly 1.
  gain = (1.0 + a) * 0.5;
}

bool DcBlockerCoefficients::isStable() const {
  return std::isfinite(gain) && std::fabs(pole) < 1.0;
}

}  // namespace kelvara
