// One seeded sequence of host actions against a freshly loaded plug-in: every
// opcode with awkward arguments, text requests into exact-size buffers,
// parameters far outside 0 to 1, process levels, sample rates, block sizes
// and hostile audio. The sequence depends on the seed alone, never on what the
// plug-in answers, so a seed and a step number replay a failure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fuzz {

struct FuzzFailure {
  std::uint64_t seed;
  int step;            // the action that failed; the step count for the closing check
  int replaySteps;     // KELVARA_FUZZ_STEPS that reaches the same failure
  std::string action;  // what the host did
  std::string what;    // which promise the plug-in broke
};

struct SequenceOptions {
  std::uint64_t seed = 1;
  int steps = 100;
  bool trace = false;         // print each action to stderr as it is taken
  std::string scratchFolder;  // where editor snapshot requests may write
};

// Loads the plug-in at pluginPath, runs the sequence, ends with the host's
// return to sane settings and a check that audio recovers, then closes the
// effect. Stops at the first broken promise and returns it.
std::optional<FuzzFailure> runSequence(const std::string& pluginPath,
                                       const SequenceOptions& options);

}  // namespace fuzz
