#include "dsp/valve/stereo_valve.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "dsp/filters/runaway_history.h"
#include "dsp/simd/lanes.h"

namespace kelvara {
namespace {

void install(StereoValveState::AntiAlias& f, const AntiAliasCoefficients& set) {
  for (int i = 0; i < 7; ++i) f.feedback[i][0] = f.feedback[i][1] = set.feedback[i];
  for (int i = 0; i < 4; ++i) f.numerator[i][0] = f.numerator[i][1] = set.numerator[i];
}

// Zeroes one channel's values in a list of pairs.
template <std::size_t Count>
void clearLane(double (&pairs)[Count][2], int lane) {
  for (auto& pair : pairs) pair[lane] = 0.0;
}

// Bit 0 set if the left values all lie within reach, bit 1 the right ones.
template <std::size_t Count>
int lanesWithinReach(const double (&pairs)[Count][2]) {
  return lanesWithin(&pairs[0][0], static_cast<int>(Count), kRunawayBound);
}

// A history of eight steps with a shared position: the right channel of
// `saved`, moved to the slots that the current position gives its entries
// (and to their mirrors, for a history kept twice over).
template <std::size_t Count>
void keepRight(double (&pairs)[Count][2], std::uint32_t position, const double (&saved)[Count][2],
               std::uint32_t savedPosition) {
  for (std::uint32_t j = 0; j < 8; ++j) {
    const double v = saved[(savedPosition - j) & 7u][1];
    for (std::size_t slot = (position - j) & 7u; slot < Count; slot += 8) pairs[slot][1] = v;
  }
}

}  // namespace

bool cpuRuns(InstructionSet set) {
  switch (set) {
    case InstructionSet::avx512: return __builtin_cpu_supports("avx512f");
    case InstructionSet::avx2: return __builtin_cpu_supports("avx2");
    default: return true;
  }
}

InstructionSet widestInstructionSet() {
  static const InstructionSet widest = [] {
    InstructionSet set = cpuRuns(InstructionSet::avx512) ? InstructionSet::avx512
                         : cpuRuns(InstructionSet::avx2) ? InstructionSet::avx2
                                                         : InstructionSet::baseline;
    // KELVARA_INSTRUCTION_SET=baseline or avx2 narrows the choice, to show
    // that an older CPU renders the same bits.
    if (const char* wanted = std::getenv("KELVARA_INSTRUCTION_SET")) {
      if (std::strcmp(wanted, "baseline") == 0) set = InstructionSet::baseline;
      if (std::strcmp(wanted, "avx2") == 0 && set == InstructionSet::avx512) {
        set = InstructionSet::avx2;
      }
    }
    return set;
  }();
  return widest;
}

StereoValve::StereoValve() : state{}, instructionSet(widestInstructionSet()) {
  state.driveGain = 1.25;
  state.asymmetry = 9.5;
  install(state.interpolator, antiAliasCoefficientsFor(2));
  install(state.decimator, antiAliasCoefficientsFor(2));
  chooseRun();
}

void StereoValve::chooseRun() {
  switch (instructionSet) {
    case InstructionSet::avx512: runFunction = stereoValveRunAvx512(factor); break;
    case InstructionSet::avx2: runFunction = stereoValveRunAvx2(factor); break;
    default: runFunction = stereoValveRunBaseline(factor); break;
  }
}

void StereoValve::useInstructionSet(InstructionSet set) {
  instructionSet = cpuRuns(set) ? set : InstructionSet::baseline;
  chooseRun();
}

void StereoValve::configure(std::int32_t newFactor, double driveGain, double asymmetry) {
  const AntiAliasCoefficients& inForce = antiAliasCoefficientsFor(factor);
  const AntiAliasCoefficients& set = antiAliasCoefficientsFor(newFactor);
  state.driveGain = driveGain;
  state.asymmetry = asymmetry;
  if (&set != &inForce) {
    install(state.interpolator, set);
    install(state.decimator, set);
    // A direct-form filter continuing from another filter's history bursts.
    for (StereoValveState::AntiAlias* f : {&state.interpolator, &state.decimator}) {
      for (int lane = 0; lane < 2; ++lane) {
        clearLane(f->x, lane);
        clearLane(f->y, lane);
      }
      f->position = 0;
    }
  }
  if (effectiveFactor(newFactor) != effectiveFactor(factor)) {
    factor = newFactor;
    chooseRun();
  }
  factor = newFactor;
}

void StereoValve::clearRunawayState() {
  // An all-zero history reads the same from any position, so one channel is
  // cleared without moving the shared position. A history's mirror holds the
  // same values, so its first eight slots tell.
  const auto clearWhereNot = [](auto& pairs, int within) {
    for (int lane = 0; lane < 2; ++lane) {
      if (!(within & (1 << lane))) clearLane(pairs, lane);
    }
  };
  for (StereoValveState::AntiAlias* f : {&state.interpolator, &state.decimator}) {
    const int within =
        lanesWithin(&f->x[0][0], 8, kRunawayBound) & lanesWithin(&f->y[0][0], 8, kRunawayBound);
    if (within != 3) {
      clearWhereNot(f->x, within);
      clearWhereNot(f->y, within);
    }
  }
  const int bandWithin = lanesWithinReach(state.band);
  if (bandWithin != 3) clearWhereNot(state.band, bandWithin);
  const int delayWithin = lanesWithinReach(state.delayLine);
  if (delayWithin != 3) clearWhereNot(state.delayLine, delayWithin);
}

void StereoValve::keepRightOf(const StereoValve& saved) {
  const StereoValveState& old = saved.state;
  keepRight(state.interpolator.x, state.interpolator.position, old.interpolator.x,
            old.interpolator.position);
  keepRight(state.interpolator.y, state.interpolator.position, old.interpolator.y,
            old.interpolator.position);
  keepRight(state.decimator.x, state.decimator.position, old.decimator.x, old.decimator.position);
  keepRight(state.decimator.y, state.decimator.position, old.decimator.y, old.decimator.position);
  keepRight(state.delayLine, state.delayPosition, old.delayLine, old.delayPosition);
  for (std::size_t i = 0; i < 6; ++i) state.band[i][1] = old.band[i][1];
}

}  // namespace kelvara
