// How much fuzzing a run does. The defaults are a short fixed-seed pass for
// every test run; the environment asks for a longer one:
//   KELVARA_FUZZ_SEEDS=N      sequences to run (one fresh plug-in each)
//   KELVARA_FUZZ_SEED_BASE=S  seed of the first sequence; the others follow it
//   KELVARA_FUZZ_STEPS=N      host actions per sequence
//   KELVARA_FUZZ_TRACE=1      print every action as it is taken
#pragma once

#include <cstdint>

namespace fuzz {

struct FuzzSettings {
  std::uint64_t seedBase = 1;
  std::uint64_t seeds = 16;
  int steps = 150;
  bool trace = false;

  // The defaults, overridden by whichever variables are set; throws
  // std::invalid_argument for a value that is not a number.
  static FuzzSettings fromEnvironment();
};

}  // namespace fuzz
