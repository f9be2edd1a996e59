// The fuzzer names the seed and step it is at before each host action; if the
// plug-in then takes the process down (a sanitizer report, a fatal signal),
// that name is the last thing printed, so the crash can be replayed.
#pragma once

#include <cstdint>
#include <string>

namespace fuzz {

// Installs the printer once per process.
void installCrashReport();

// Records where the fuzzer is; cheap enough for every action. replaySteps is
// the step count that replays the sequence up to this action.
void noteAction(std::uint64_t seed, int step, int replaySteps, const std::string& action);

}  // namespace fuzz
