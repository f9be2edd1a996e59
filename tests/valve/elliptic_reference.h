// Oracles for the anti-alias sets: their transfer function evaluated from the
// coefficients, and what a 7th-order elliptic design can reach between two band
// edges (the elliptic degree equation, solved through nomes).
#pragma once

#include <cmath>
#include <complex>
#include <numbers>

#include "dsp/valve/anti_alias_coefficients.h"

namespace kelvara::test {

constexpr int kEllipticOrder = 7;
constexpr double kRippleDb = 0.2;

// |H(e^{jw})| with w in radians per oversampled sample. Long double keeps the
// near-cancelling sums of the high factors' coefficients exact enough.
inline long double antiAliasMagnitude(const AntiAliasCoefficients& set, long double w) {
  using C = std::complex<long double>;
  const C zi = std::polar(1.0L, -w);
  const double* b = set.numerator;
  const double taps[8] = {b[0], b[1], b[2], b[3], b[3], b[2], b[1], b[0]};
  C num = 0.0L, den = 0.0L;
  for (int j = 7; j >= 0; --j) num = num * zi + static_cast<long double>(taps[j]);
  for (int j = 6; j >= 0; --j) den = den * zi + static_cast<long double>(set.feedback[j]);
  den = den * zi + 1.0L;
  return std::abs(num / den);
}

inline double antiAliasGainDb(const AntiAliasCoefficients& set, double w) {
  return static_cast<double>(20.0L * std::log10(antiAliasMagnitude(set, w)));
}

// Squared modulus from the nome q.
inline double modulusFromNome(double q) {
  double num = 0.0, den = 1.0;
  for (int n = 0; n < 30; ++n) {
    num += std::pow(q, n * (n + 1));
    den += 2.0 * std::pow(q, (n + 1) * (n + 1));
  }
  return 16.0 * q * std::pow(num / den, 4);
}

// Nome of the modulus k.
inline double nome(double k) {
  const double kPrime = std::sqrt(1.0 - k * k);
  return std::exp(-std::numbers::pi * std::comp_ellint_1(kPrime) / std::comp_ellint_1(k));
}

// Analogue frequency of a digital one given as a fraction of Nyquist.
inline double prewarped(double w) { return std::tan(std::numbers::pi * w / 2.0); }

inline double rippleEpsilonSquared() { return std::pow(10.0, kRippleDb / 10.0) - 1.0; }

// Stopband attenuation (dB) that the order allows between the two edges
// (fractions of Nyquist).
inline double reachableAttenuationDb(double passEdge, double stopEdge) {
  const double selectivity = prewarped(passEdge) / prewarped(stopEdge);
  const double discriminationSq = modulusFromNome(std::pow(nome(selectivity), kEllipticOrder));
  return 10.0 * std::log10(1.0 + rippleEpsilonSquared() / discriminationSq);
}

// Stopband edge (fraction of Nyquist) that the order allows for the attenuation.
inline double reachableStopEdge(double passEdge, double attenuationDb) {
  const double discriminationSq =
      rippleEpsilonSquared() / (std::pow(10.0, attenuationDb / 10.0) - 1.0);
  const double selectivitySq =
      modulusFromNome(std::pow(nome(std::sqrt(discriminationSq)), 1.0 / kEllipticOrder));
  return 2.0 / std::numbers::pi * std::atan(prewarped(passEdge) / std::sqrt(selectivitySq));
}

}  // namespace kelvara::test
