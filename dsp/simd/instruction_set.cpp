/*
 * Finds which vector instruction sets this CPU runs and picks the widest; an environment variable
 * can narrow the choice but never widen it.
 */
#include "dsp/simd/instruction_set.h"

#include <cstdlib>
#include <cstring>

namespace kelvara {

bool cpuRuns(InstructionSet set) {
  switch (set) {
    // Both sets' kernels use fused multiply-add as well.
    case InstructionSet::avx512:
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma");
    case InstructionSet::avx2:
      return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    default: return true;
  }
}

InstructionSet widestInstructionSet() {
  // Computed once, on the first call; later changes to the environment have no effect.
  static const InstructionSet widest = [] {
    InstructionSet set = cpuRuns(InstructionSet::avx512) ? InstructionSet::avx512
                         : cpuRuns(InstructionSet::avx2) ? InstructionSet::avx2
                                                         : InstructionSet::baseline;
    if (const char* wanted = std::getenv("KELVARA_INSTRUCTION_SET")) {
      if (std::strcmp(wanted, "baseline") == 0) set = InstructionSet::baseline;
      // Only a narrowing is honoured: avx2 replaces avx512, never baseline, and unrecognised
      // values leave the detected set.
      if (std::strcmp(wanted, "avx2") == 0 && set == InstructionSet::avx512) {
        set = InstructionSet::avx2;
      }
    }
    return set;
  }();
  return widest;
}

}  // namespace kelvara
