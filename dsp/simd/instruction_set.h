// The instruction sets the vector kernels are compiled for, and the choice
// among them at run time. Each kernel gives the same bits in every set; the
// wider ones are faster.
#pragma once

namespace kelvara {

enum class InstructionSet { baseline, avx2, avx512 };

// Whether this CPU (and its operating system) runs code of that set.
bool cpuRuns(InstructionSet set);

// The widest set this CPU runs, narrowed by the environment variable
// KELVARA_INSTRUCTION_SET (baseline or avx2), which shows that an older CPU
// renders the same bits. Read once per process.
InstructionSet widestInstructionSet();

}  // namespace kelvara
