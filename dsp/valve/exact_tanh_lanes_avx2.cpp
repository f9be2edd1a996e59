/*
 * Applies exactTanhOf to count doubles from in to out: four lanes at a time, then a pair, then a
 * single leftover; count 7 runs as 4, 2, 1.
 */
#include "dsp/simd/lanes_avx2.h"
#include "dsp/valve/exact_tanh.h"
#include "dsp/valve/exact_tanh_lanes.h"

namespace kelvara::exact_tanh_kernels {

void avx2(const double* in, double* out, std::size_t count) {
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) exactTanhOf(Lanes4::load(in + i)).store(out + i);
  for (; i + 2 <= count; i += 2) exactTanhOf(Lanes2::load(in + i)).store(out + i);
  for (; i < count; ++i) out[i] = exactTanhOf(in[i]);
}

}  // namespace kelvara::exact_tanh_kernels
