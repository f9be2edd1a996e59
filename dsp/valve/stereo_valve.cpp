#include "dsp/valve/stereo_valve.h"

#include <iterator>

#include "dsp/filters/keep_right.h"
#include "dsp/filters/runaway_history.h"
#include "dsp/simd/lanes.h"

namespace kelvara {
namespace {

// Zeroes the values of each lane whose bit in `keep` is clear.
template <std::size_t Count>
void keepLanesOf(StoredPair (&values)[Count], int keep) {
  for (StoredPair& v : values) v = stored(keepLanes(Lanes2(v), keep));
}

// Bit 0 set if the left values of the first `count` entries all lie within
// reach, bit 1 the right ones.
int lanesWithinReach(const StoredPair* values, std::size_t count) {
  int within = 3;
  for (std::size_t i = 0; i < count; ++i) within &= lanesWithin(Lanes2(values[i]), kRunawayBound);
  return within;
}

// A history of eight steps with a shared position: the right channel of
// `saved`, moved to the slots that the current position gives its entries
// (and to their mirrors, for a history kept twice over).
template <std::size_t Count>
void keepRight(StoredPair (&values)[Count], std::uint32_t position,
               const StoredPair (&saved)[Count], std::uint32_t savedPosition) {
  for (std::uint32_t j = 0; j < 8; ++j) {
    const Lanes2 old(saved[(savedPosition - j) & 7u]);
    for (std::size_t slot = (position - j) & 7u; slot < Count; slot += 8) {
      values[slot] = stored(leftOfRightOf(Lanes2(values[slot]), old));
    }
  }
}

}  // namespace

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
    // A direct-form filter continuing from another filter's history bursts.
    for (AntiAliasState<StoredPair>* f : {&state.interpolator, &state.decimator}) {
      install(*f, set);
      clearHistory(*f);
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
  for (AntiAliasState<StoredPair>* f : {&state.interpolator, &state.decimator}) {
    const int within = lanesWithinReach(f->xHistory, 8) & lanesWithinReach(f->yHistory, 8);
    if (within != 3) {
      keepLanesOf(f->xHistory, within);
      keepLanesOf(f->yHistory, within);
    }
  }
  kelvara::clearRunawayState(state.bandLimiter);
  const int delayWithin = lanesWithinReach(state.delayLine, std::size(state.delayLine));
  if (delayWithin != 3) keepLanesOf(state.delayLine, delayWithin);
}

void StereoValve::keepRightOf(const StereoValve& saved) {
  const StereoValveState& old = saved.state;
  for (auto [now, then] : {std::pair{&state.interpolator, &old.interpolator},
                           std::pair{&state.decimator, &old.decimator}}) {
    keepRight(now->xHistory, now->position, then->xHistory, then->position);
    keepRight(now->yHistory, now->position, then->yHistory, then->position);
  }
  keepRight(state.delayLine, state.delayPosition, old.delayLine, old.delayPosition);
  kelvara::keepRightOf(state.bandLimiter, old.bandLimiter);
}

}  // namespace kelvara
