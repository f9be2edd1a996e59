// Two independent ways to read a filter's gain at one frequency: evaluate its
// transfer function from the stored coefficients, or run a sine through it
// and measure the settled amplitude.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>

#include "dsp/filters/biquad.h"
#include "dsp/filters/low_pass4.h"

namespace kelvara::test {

inline double toDb(double magnitude) { return 20.0 * std::log10(magnitude); }

// e^{-j omega} for frequency f at rate fs.
inline std::complex<double> zInverse(double f, double fs) {
  return std::polar(1.0, -2.0 * std::numbers::pi * f / fs);
}

inline double biquadDb(const Biquad& q, double f, double fs) {
  const auto zi = zInverse(f, fs);
  const auto num = q.b0 + q.b1 * zi + q.b2 * zi * zi;
  const auto den = 1.0 + q.a1 * zi + q.a2 * zi * zi;
  return toDb(std::abs(num / den));
}

inline double lowPassDb(const LowPass4& lp, double f, double fs) {
  const auto zi = zInverse(f, fs);
  const auto num = (1.0 + 2.0 * zi + zi * zi);
  const auto first = 1.0 + lp.a1First * zi + lp.a2First * zi * zi;
  const auto second = 1.0 + lp.a1Second * zi + lp.a2Second * zi * zi;
  return toDb(std::abs(lp.gain * num / first * num / second));
}

// Runs a unit sine at integer frequency f through step() for half a second to
// settle, then correlates one second of output (a whole number of cycles)
// with sine and cosine to read the amplitude.
template <typename Step>
double measuredSineDb(Step&& step, double f, double fs) {
  const double omega = 2.0 * std::numbers::pi * f / fs;
  const long settle = static_cast<long>(fs / 2);
  const long count = static_cast<long>(fs);
  for (long n = 0; n < settle; ++n) {
    step(std::sin(omega * static_cast<double>(n)));
  }
  double inPhase = 0.0, quadrature = 0.0;
  for (long n = settle; n < settle + count; ++n) {
    const double phase = omega * static_cast<double>(n);
    const double y = step(std::sin(phase));
    inPhase += y * std::sin(phase);
    quadrature += y * std::cos(phase);
  }
  return toDb(2.0 * std::hypot(inPhase, quadrature) / static_cast<double>(count));
}

// Bilinear-transform frequency mapping: the analogue frequency (relative to
// the pre-warped design frequency f0) that digital frequency f lands on.
inline double warpedRatio(double f, double f0, double fs) {
  return std::tan(std::numbers::pi * f / fs) / std::tan(std::numbers::pi * f0 / fs);
}

}  // namespace kelvara::test
