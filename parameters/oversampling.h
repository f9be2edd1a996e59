// How many sub-steps per host sample the valve stage runs: "Quality" within
// the sample rate's band, or the band's render factor while the host renders
// offline with "Full Quality on Render" on. The engine decides the factor of
// each block with this rule; the read-outs show the rate it gives.
#pragma once

#include <cmath>
#include <cstdint>

namespace kelvara {

// Turns q + 1.25 into the unsigned factor, wrapping modulo 2^32 as an unsigned
// store would; values no integer can hold (NaN, huge) give 0, which the valve
// stage runs as factor 2.
inline std::uint32_t factorFrom(double q) {
  const double t = std::trunc(q + 1.25);
  if (!(t > -2147483649.0 && t < 4294967296.0)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(t));
}

// Below 65 kHz "Quality" spans factors 1 to 20 (32 when rendering), below
// 130 kHz 1 to 10 (16), above that 1 to 5 (8). "Quality" outside 0..1 gives
// factors outside these ranges, which the valve stage runs as factor 2.
inline std::uint32_t oversamplingFactorFor(float quality, float fullQualityOnRender,
                                           float sampleRate, bool rendering) {
  double multiplier = 4.0;
  std::uint32_t renderFactor = 8;
  if (sampleRate < 65000.0f) {
    multiplier = 19.0;
    renderFactor = 32;
  } else if (sampleRate < 130000.0f) {
    multiplier = 9.0;
    renderFactor = 16;
  }
  if (rendering && fullQualityOnRender > 0.0f) return renderFactor;
  return factorFrom(std::floor(static_cast<double>(quality) * multiplier));
}

// The rate the valve curve runs at, in kHz: what the Quality read-out shows.
inline float oversampledRateKhzFor(std::uint32_t factor, float sampleRate) {
  return static_cast<float>(static_cast<double>(factor) * sampleRate * 0.001);
}

}  // namespace kelvara
