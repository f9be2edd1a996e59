// exactTanh over an array in the widest lanes of the instruction set this
// file is compiled for, then two lanes, then one.
#pragma once

#include <cstddef>

#include "dsp/math/exact_tanh.h"
#include "dsp/simd/lanes_for_pairs.h"

namespace kelvara {
inline namespace KELVARA_ISA {

inline void exactTanhWidest(const double* in, double* out, std::size_t count) {
  using W = PairLanes<kWidestPairs>::Type;
  constexpr std::size_t kLanes = 2 * kWidestPairs;
  std::size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) exactTanhOf(W::load(in + i)).store(out + i);
  for (; i + 2 <= count; i += 2) exactTanhOf(Lanes2::load(in + i)).store(out + i);
  for (; i < count; ++i) out[i] = exactTanhOf(in[i]);
}

}  // namespace KELVARA_ISA
}  // namespace kelvara
