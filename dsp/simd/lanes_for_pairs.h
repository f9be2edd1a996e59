// The lane types that hold one, two, four or eight [left, right] pairs side
// by side, as far as the instruction set this translation unit is compiled
// for has them (the widest as two registers, Twice), and how pairs are put
// together into them. Code written against these names has no instruction
// set of its own: compiled once per set, it runs as wide as that set allows.
#pragma once

#include "dsp/simd/lanes.h"
#include "dsp/simd/twice.h"
#if defined(__AVX512F__)
#include "dsp/simd/lanes_avx512.h"
#elif defined(__AVX2__)
#include "dsp/simd/lanes_avx2.h"
#endif

namespace kelvara {
inline namespace KELVARA_ISA {

// PairLanes<P>::Type holds P pairs; void where this instruction set has no
// such type.
template <int Pairs>
struct PairLanes {
  using Type = void;
};
template <>
struct PairLanes<1> {
  using Type = Lanes2;
};
#if defined(__AVX2__)
template <>
struct PairLanes<2> {
  using Type = Lanes4;
};
#endif
#if defined(__AVX512F__)
template <>
struct PairLanes<4> {
  using Type = Lanes8;
};
template <>
struct PairLanes<8> {
  using Type = Twice<Lanes8>;
};
#elif defined(__AVX2__)
template <>
struct PairLanes<4> {
  using Type = Twice<Lanes4>;
};
#endif

template <int Pairs>
inline constexpr bool kHasPairLanes = !std::is_void_v<typename PairLanes<Pairs>::Type>;

// The most pairs one value of this instruction set holds: 1, 2, 4 or 8.
inline constexpr int kWidestPairs = kHasPairLanes<8>   ? 8
                                    : kHasPairLanes<4> ? 4
                                    : kHasPairLanes<2> ? 2
                                                       : 1;

}  // namespace KELVARA_ISA
}  // namespace kelvara
