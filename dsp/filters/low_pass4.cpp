#include "dsp/filters/low_pass4.h"

#include <cmath>
#include <numbers>

#include "dsp/math/portable_math.h"

namespace kelvara {

namespace {

constexpr double kConstructionRate = 44100.0;
// The clamp fractions and the Butterworth dampings are single-precision
// constants widened to double; the exact widened values are part of the
// response.
constexpr double kMinCutoffFraction = static_cast<double>(0.01f);
constexpr double kMaxCutoffFraction = static_cast<double>(0.45f);
constexpr double kDampingFirst = static_cast<double>(0.765367f);
constexpr double kDampingSecond = static_cast<double>(1.847759f);

}  // namespace

LowPass4::LowPass4() { design(kMaxCutoffFraction * kConstructionRate, 0.0, kConstructionRate); }

void LowPass4::design(double cutoffHz, double resonance, double sampleRate) {
  const double pi = std::numbers::pi;  // 4·atan(1), rounded
  fourFsSquared = 4.0 * (sampleRate * sampleRate);
  eightFsSquared = 8.0 * (sampleRate * sampleRate);
  twoFs = 2.0 * sampleRate;
  piOverFs = pi / sampleRate;
  minCutoff = kMinCutoffFraction * sampleRate;
  maxCutoff = kMaxCutoffFraction * sampleRate;

  // Written so that a NaN cutoff or resonance lands on a limit instead of
  // poisoning every coefficient; ordinary values clamp as usual.
  double fc = cutoffHz;
  if (!(fc >= minCutoff)) {
    fc = minCutoff;
  } else if (fc > maxCutoff) {
    fc = maxCutoff;
  }
  double r = 0.15 * resonance;
  if (!(r >= 0.0)) {
    r = 0.0;
  } else if (r > 1.0) {
    r = 1.0;
  }

  const double W = portableTan(fc * piOverFs) * twoFs;
  const double k = fourFsSquared / (W * W);
  const double m = eightFsSquared / (W * W);
  const double d1 = kDampingFirst / (6.0 * r + 1.0);
  const double d2 = kDampingSecond / (6.0 * r + 1.0);

  const double q1 = twoFs * d1 / W;
  const double D1 = k + 1.0 + q1;
  a1First = (2.0 - m) / D1;
  a2First = (k + 1.0 - q1) / D1;

  const double q2 = twoFs * d2 / W;
  const double D2 = k + 1.0 + q2;
  a1Second = (2.0 - m) / D2;
  a2Second = (k + 1.0 - q2) / D2;

  gain = 1.0 / (D1 * D2);
}

}  // namespace kelvara
