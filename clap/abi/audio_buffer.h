// One audio port's channels for one block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace clap {

struct AudioBuffer {
  // One pointer per channel; single precision unless the port was agreed
  // as 64-bit, when data64 holds them and data32 is null.
  float** data32;
  double** data64;
  std::uint32_t channelCount;
  std::uint32_t latency;  // of the signal already, in frames
  // Bit n set: channel n holds one value throughout the block.
  std::uint64_t constantMask;
};

static_assert(offsetof(AudioBuffer, channelCount) == 16);
static_assert(offsetof(AudioBuffer, constantMask) == 24);
static_assert(sizeof(AudioBuffer) == 32);

}  // namespace clap
