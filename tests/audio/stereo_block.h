// Stereo float buffers as a host hands them to processReplacing.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "host/vst2/plugin_host.h"

struct StereoBuffer {
  explicit StereoBuffer(std::size_t frames = 0) : left(frames), right(frames) {}
  std::vector<float> left, right;
  std::size_t frames() const { return left.size(); }
  bool operator==(const StereoBuffer&) const = default;
};

// A test signal with different content on each side: two sines and a little
// deterministic noise, loud enough to drive the valve curve.
inline StereoBuffer testSignal(std::size_t frames, double amplitude = 0.6) {
  StereoBuffer s(frames);
  std::uint32_t noise = 12345;
  for (std::size_t i = 0; i < frames; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double n = (static_cast<double>(noise) / 4294967296.0 - 0.5) * 0.05;
    const double t = static_cast<double>(i) / 44100.0;
    s.left[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * 220.0 * t) + n);
    s.right[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * 331.0 * t + 1.0) - n);
  }
  return s;
}

// Runs the whole buffer through the plug-in in blocks of blockSize frames.
inline StereoBuffer process(host::Plugin& plugin, const StereoBuffer& input,
                            std::size_t blockSize = 512) {
  StereoBuffer output(input.frames());
  for (std::size_t start = 0; start < input.frames(); start += blockSize) {
    const auto n = static_cast<vst::VstInt32>(std::min(blockSize, input.frames() - start));
    float* in[] = {const_cast<float*>(input.left.data()) + start,
                   const_cast<float*>(input.right.data()) + start};
    float* out[] = {output.left.data() + start, output.right.data() + start};
    plugin.processReplacing(in, out, n);
  }
  return output;
}
