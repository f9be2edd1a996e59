// Physical quantities derived from the normalised parameter values: one
// formula per quantity, used by both the audio block and the read-outs.
//
// Precision is part of each formula. The block's gains are computed in single
// precision, as the block stores them; the read-backs (decibels for the
// editor) evaluate the same quantity in double, so the drive and output gains
// each have two functions here on purpose: the float one the audio uses and
// the double one the read-out shows. Both keep their bits.
#pragma once

#include <cmath>

namespace kelvara {

inline double cube(double v) { return v * v * v; }

inline float decibels(double gain) { return static_cast<float>(20.0 * std::log10(gain)); }

inline float kilohertz(float hertz) { return static_cast<float>(hertz * 0.001); }

// "Cutoff": 1000 to 20000 Hz.
inline float cutoffHzFor(float cutoff) { return static_cast<float>(cutoff * 19000.0 + 1000.0); }

// "HP Freq": 1 to 1000 Hz. The read-out shows it whatever "HP On" holds; the
// input high-pass sits at 1 Hz unless "HP On" is exactly on.
inline float hpCornerHzFor(float hpFreq) { return static_cast<float>(cube(hpFreq) * 999.0 + 1.0); }
inline float hpFreqHzFor(float hpOn, float hpFreq) {
  return hpOn == 1.0f ? hpCornerHzFor(hpFreq) : 1.0f;
}

// "Peak Freq": 100 to 5000 Hz.
inline float peakFreqHzFor(float peakFreq) {
  return static_cast<float>(cube(peakFreq) * 4900.0 + 100.0);
}

// "Shelf Freq": 1000 to 10000 Hz.
inline float shelfFreqHzFor(float shelfFreq) {
  return static_cast<float>(shelfFreq * 9000.0 + 1000.0);
}

// "Peak Gain" and "Shelf Gain": -15 to +15 dB.
inline float eqGainDbFor(float gain) { return static_cast<float>(gain * 30.0 - 15.0); }

// The valve curve's input gain from "Drive" and "Boost" (Boost on multiplies
// the drive term by 5): in single precision for the block, in double for the
// read-out's decibels.
inline float driveGainFor(float drive, float boost) {
  return 5.0f * drive * (4.0f * boost + 1.0f) + 0.25f;
}
inline float driveGainDbFor(float drive, float boost) {
  const double d = drive, b = boost;
  return decibels(5.0 * d * (4.0 * b + 1.0) + 0.25);
}

// The output gain from "Volume", 8·v³ (exactly 1 at 0.5): single precision for
// the block, double for the read-out's decibels.
inline float outputGainFor(float volume) { return 8.0f * (volume * volume * volume); }
inline float outputGainDbFor(float volume) { return decibels(8.0 * cube(volume)); }

// The hiss level: the block scales the noise by "Noise"² over the drive gain;
// the read-out shows 0.01·n² in decibels, floored at -120 dB.
inline float noiseGainFor(float noise, float drive, float boost) {
  return noise * noise / driveGainFor(drive, boost);
}
inline float noiseDbFor(float noise) {
  const double n = noise;
  return decibels(0.01 * n * n + 0.000001);
}

// The drift depth: "Analog Drift"³ for the block; the read-out shows a quarter
// of it in decibels, floored at -120 dB.
inline float driftGainFor(float drift) { return drift * drift * drift; }
inline float driftDbFor(float drift) { return decibels(0.25 * cube(drift) + 0.000001); }

// The valve curve's asymmetry from "Bias": 2 to 32.
inline float asymmetryFor(float bias) { return 30.0f * bias * bias + 2.0f; }

}  // namespace kelvara
