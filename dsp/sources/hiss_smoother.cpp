/*
 * Derives the smoothing pole; at 48 kHz, exp(−2π·10000/48000) ≈ 0.27.
 */
#include "dsp/sources/hiss_smoother.h"

#include <numbers>

#include "dsp/math/portable_math.h"

namespace kelvara {

void HissSmootherCoefficients::setSampleRate(double sampleRate) {
  pole = portableExp(-2.0 * std::numbers::pi * 10000.0 / sampleRate);
}

}  // namespace kelvara
