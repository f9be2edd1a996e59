/*
 * Designs peak and high-shelf biquad coefficients from a frequency, a gain in dB and the sample
 * rate. Every coefficient is divided by a0, so the recursion runs with a leading 1. isStable
 * checks that the design's poles lie inside the unit circle.
 */
#include "dsp/filters/biquad.h"

#include <cmath>
#include <numbers>

#include "dsp/math/portable_math.h"

namespace kelvara {

void BiquadCoefficients::setPeak(double f0, double gainDb, double sampleRate) {
  // A is the square root of the linear gain: at +6 dB, 10^(6/40) ≈ 1.41.
  const double A = portablePowTen(gainDb / 40.0);
  const double omega = 2.0 * std::numbers::pi * f0 / sampleRate;
  const double s = portableSin(omega);
  const double c = portableCos(omega);
  const double alpha = 2.0 * s;  // sin(omega) / (2 * 0.25)
  // At 0 dB A is 1, so b0 equals 1 and b1, b2 equal a1, a2: the filter passes its input unchanged.
  const double a0 = 1.0 + alpha / A;
  b0 = (1.0 + alpha * A) / a0;
  b1 = -2.0 * c / a0;
  b2 = (1.0 - alpha * A) / a0;
  a1 = -2.0 * c / a0;
  a2 = (1.0 - alpha / A) / a0;
}

void BiquadCoefficients::setHighShelf(double f0, double gainDb, double sampleRate) {
  const double A = portablePowTen(gainDb / 40.0);
  const double omega = 2.0 * std::numbers::pi * f0 / sampleRate;
  const double s = portableSin(omega);
  const double c = portableCos(omega);
  // At 0 dB this design also reduces to b0 = 1 with b1 = a1 and b2 = a2.
  const double beta = 2.0 * std::sqrt(A) * s;
  const double a0 = (A + 1.0) - (A - 1.0) * c + beta;
  b0 = A * ((A + 1.0) + (A - 1.0) * c + beta) / a0;
  b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c) / a0;
  b2 = A * ((A + 1.0) + (A - 1.0) * c - beta) / a0;
  a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c) / a0;
  a2 = ((A + 1.0) - (A - 1.0) * c - beta) / a0;
}

// NaN compares false, so a non-finite a1 or a2 fails the test, just as non-finite b coefficients
// fail isfinite.
bool BiquadCoefficients::isStable() const {
  // The stability triangle of z^2 + a1 z + a2.
  return std::isfinite(b0) && std::isfinite(b1) && std::isfinite(b2) && std::fabs(a2) < 1.0 &&
         std::fabs(a1) < 1.0 + a2;
}

}  // namespace kelvara
