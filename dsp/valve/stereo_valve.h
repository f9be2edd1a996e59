// The valve stages of both channels in one: left and right ride in the two
// lanes of each vector, and a run of host samples goes through stage by stage
// (interpolator, curves, decimator, band limiter) instead of sample by sample.
// Every filter takes exactly the steps of ValveStage, in the same order, and
// both run the same filter definitions, so each lane's output has the bits of
// that channel's ValveStage.
#pragma once

#include <cstdint>

#include "dsp/simd/instruction_set.h"
#include "dsp/valve/anti_alias_coefficients.h"
#include "dsp/valve/anti_alias_filter.h"
#include "dsp/valve/band_limit_filter.h"

namespace kelvara {

// Plain data shared by the kernels of every instruction set: each value is a
// [left, right] pair.
struct StereoValveState {
  AntiAliasState<StoredPair> interpolator, decimator;
  BandLimitHistory<StoredPair> bandLimiter;
  StoredPair delayLine[8];
  std::uint32_t delayPosition;
  double driveGain, asymmetry;
};

// One run of frames: s and drift hold n [left, right] pairs, out receives n.
using StereoValveRun = void (*)(StereoValveState& state, const double* s, const double* drift,
                                double* out, std::int32_t n);

// The run function of one instruction set for an effective factor (1 to 20, 32).
StereoValveRun stereoValveRunBaseline(std::int32_t factor);
StereoValveRun stereoValveRunAvx2(std::int32_t factor);
StereoValveRun stereoValveRunAvx512(std::int32_t factor);

class StereoValve {
 public:
  // Factor 2, asymmetry 9.5, drive gain 1.25, all state zero (as ValveStage).
  StereoValve();

  // As ValveStage::configure for both channels: a change of coefficient set
  // clears both anti-alias histories; the run function is chosen here.
  void configure(std::int32_t factor, double driveGain, double asymmetry);

  // Runs n frames (s, drift and out as n [left, right] pairs).
  void run(const double* s, const double* drift, double* out, std::int32_t n) {
    runFunction(state, s, drift, out, n);
  }

  // As ValveStage::clearRunawayState, channel by channel.
  void clearRunawayState();

  // Puts back the right channel's state of `saved`, as if the runs since it
  // was taken had advanced the left channel only.
  void keepRightOf(const StereoValve& saved);

  // Runs the kernels of another instruction set than the widest this CPU
  // runs (one it runs too); the results are the same bits. For tests and
  // benchmarks.
  void useInstructionSet(InstructionSet set);

 private:
  void chooseRun();

  StereoValveState state;
  std::int32_t factor = 2;
  InstructionSet instructionSet;
  StereoValveRun runFunction;
};

}  // namespace kelvara
