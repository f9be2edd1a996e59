// Reproducible white noise for feeding the engine's parts: uniform in
// [-peak, peak], the same samples for the same seed on every run.
#pragma once

#include <cstddef>
#include <random>
#include <vector>

namespace support {

inline std::vector<double> whiteNoise(std::size_t count, double peak, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> noise(-peak, peak);
  std::vector<double> out(count);
  for (double& v : out) v = noise(random);
  return out;
}

}  // namespace support
