// exactTanh over arrays, through the vector code of one instruction set: the
// same bits as the scalar function, element for element.
#pragma once

#include <cstddef>

#include "dsp/simd/instruction_set.h"

namespace kelvara {

// out[i] = exactTanh(in[i]); the widest lanes of `set`, which the CPU must run
// (cpuRuns), and two lanes for what is left over.
void exactTanhLanes(InstructionSet set, const double* in, double* out, std::size_t count);

namespace exact_tanh_kernels {
void baseline(const double* in, double* out, std::size_t count);
void avx2(const double* in, double* out, std::size_t count);
void avx512(const double* in, double* out, std::size_t count);
}  // namespace exact_tanh_kernels

}  // namespace kelvara
