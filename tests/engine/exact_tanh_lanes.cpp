/*
 * Sends an array through the exactTanh kernel for an instruction set; any set other than avx512 or
 * avx2 takes the baseline kernel, which calls exactTanhWidest.
 */
#include "tests/engine/exact_tanh_lanes.h"

#include "tests/engine/exact_tanh_widest.h"

namespace kelvara {

void exact_tanh_kernels::baseline(const double* in, double* out, std::size_t count) {
  exactTanhWidest(in, out, count);
}

void exactTanhLanes(InstructionSet set, const double* in, double* out, std::size_t count) {
  switch (set) {
    case InstructionSet::avx512: exact_tanh_kernels::avx512(in, out, count); break;
    case InstructionSet::avx2: exact_tanh_kernels::avx2(in, out, count); break;
    default: exact_tanh_kernels::baseline(in, out, count); break;
  }
}

}  // namespace kelvara
