// Physical quantities derived from the normalised parameter values. The
// parameter read-back and the audio block both use these, so the two always
// agree. Evaluated in double, stored by the callers as float.
#pragma once

#include <cmath>

namespace kelvara {

// Values outside 0..1 keep the effect their formulas give. Where a formula
// gives no finite result, the value clamped to 0..1 stands in (NaN as 0), so
// finite input never gives non-finite output.
inline float clampedToUnit(float v) { return v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f); }

template <typename Formula, typename... Values>
inline auto finiteOrClamped(Formula formula, Values... values) {
  const auto result = formula(values...);
  return std::isfinite(result) ? result : formula(clampedToUnit(values)...);
}

inline double cube(double v) { return v * v * v; }

inline float cutoffHzFor(float cutoff) { return static_cast<float>(cutoff * 19000.0 + 1000.0); }

// The input high-pass sits at 1 Hz unless "HP On" is exactly on.
inline float hpFreqHzFor(float hpOn, float hpFreq) {
  return hpOn == 1.0f ? static_cast<float>(cube(hpFreq) * 999.0 + 1.0) : 1.0f;
}

inline float peakFreqHzFor(float peakFreq) {
  return static_cast<float>(cube(peakFreq) * 4900.0 + 100.0);
}

inline float shelfFreqHzFor(float shelfFreq) {
  return static_cast<float>(shelfFreq * 9000.0 + 1000.0);
}

// "Peak Gain" and "Shelf Gain": -15 to +15 dB.
inline float eqGainDbFor(float gain) { return static_cast<float>(gain * 30.0 - 15.0); }

// The valve curve's input gain, computed in single precision.
inline float driveGainFor(float drive, float boost) {
  return 5.0f * drive * (4.0f * boost + 1.0f) + 0.25f;
}

}  // namespace kelvara
