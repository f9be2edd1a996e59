// Linear congruential generator shared by the hiss and drift sources. The
// multiplier is 1 mod 4 and the increment odd, so it cycles through all 2^32
// states before repeating.
#pragma once

#include <cstdint>

namespace kelvara {

struct GeneratorState {
  std::uint32_t seed = 22222;

  // Advances the state and returns it read as a signed 32-bit integer.
  double draw() {
    seed = seed * 196314165u + 907633515u;
    return static_cast<double>(static_cast<std::int32_t>(seed));
  }
};

}  // namespace kelvara
