// A stereo test signal that drives the valve into saturation, and a bit-for-bit
// comparison of two renderings of it: for the tests that play one signal
// through two editions of the plug-in.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace support {

struct Stereo {
  std::vector<float> left, right;
};

// Two detuned tones with a swell that drives the valve into saturation.
inline Stereo testSignal(double sampleRate, std::size_t frames) {
  Stereo s{std::vector<float>(frames), std::vector<float>(frames)};
  const double pi = 3.14159265358979323846;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double swell =
        0.2 + 0.8 * std::sin(pi * static_cast<double>(i) / static_cast<double>(frames));
    s.left[i] = static_cast<float>(swell * std::sin(2.0 * pi * 220.0 * t));
    s.right[i] = static_cast<float>(
        swell * (0.7 * std::sin(2.0 * pi * 331.0 * t) + 0.3 * std::sin(2.0 * pi * 2750.0 * t)));
  }
  return s;
}

// Empty when a and b hold the same bits; otherwise where and how they differ.
inline std::string firstDifference(const Stereo& a, const Stereo& b) {
  if (a.left.size() != b.left.size() || a.right.size() != b.right.size()) return "lengths differ";
  for (std::size_t i = 0; i < a.left.size(); ++i) {
    const float pa[] = {a.left[i], a.right[i]};
    const float pb[] = {b.left[i], b.right[i]};
    for (int c = 0; c < 2; ++c) {
      if (std::memcmp(&pa[c], &pb[c], sizeof(float)) != 0) {
        std::ostringstream out;
        out.precision(9);
        out << (c == 0 ? "left" : "right") << " frame " << i << ": " << pa[c] << " vs " << pb[c];
        return out.str();
      }
    }
  }
  return "";
}

}  // namespace support
