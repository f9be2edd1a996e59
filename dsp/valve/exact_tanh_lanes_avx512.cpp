/*
 * Applies exactTanhOf to count doubles from in to out: eight lanes at a time, then pairs, then
 * one; count 13 runs as 8, 2, 2, 1.
 */
#include "dsp/simd/lanes_avx512.h"
#include "dsp/valve/exact_tanh.h"
#include "dsp/valve/exact_tanh_lanes.h"

namespace kelvara::exact_tanh_kernels {

void avx512(const double* in, double* out, std::size_t count) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) exactTanhOf(Lanes8::load(in + i)).store(out + i);
  for (; i + 2 <= count; i += 2) exactTanhOf(Lanes2::load(in + i)).store(out + i);
  for (; i < count; ++i) out[i] = exactTanhOf(in[i]);
}

}  // namespace kelvara::exact_tanh_kernels
