/*
 * Fills out[0..count) with exactTanh of in: the AVX-512 or AVX2 kernel runs when that set is asked
 * for, and any other set runs the two-lane kernel defined here.
 */
#include "dsp/valve/exact_tanh_lanes.h"

#include "dsp/simd/lanes.h"
#include "dsp/valve/exact_tanh.h"

namespace kelvara {

namespace exact_tanh_kernels {
void baseline(const double* in, double* out, std::size_t count) {
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) exactTanh(Lanes2::load(in + i)).store(out + i);
  // An odd count leaves one last element for this loop; count 5 takes indices 0-1 and 2-3 as
  // pairs, then 4 alone.
  for (; i < count; ++i) out[i] = exactTanh(in[i]);
}
}  // namespace exact_tanh_kernels

void exactTanhLanes(InstructionSet set, const double* in, double* out, std::size_t count) {
  switch (set) {
    case InstructionSet::avx512: exact_tanh_kernels::avx512(in, out, count); break;
    case InstructionSet::avx2: exact_tanh_kernels::avx2(in, out, count); break;
    default: exact_tanh_kernels::baseline(in, out, count); break;
  }
}

}  // namespace kelvara
