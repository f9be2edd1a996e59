#include "dsp/valve/stereo_valve.h"

#include <algorithm>
#include <iterator>

#include "dsp/filters/runaway_history.h"

namespace kelvara {
namespace {

void install(StereoValveState::AntiAlias& f, const AntiAliasCoefficients& set) {
  std::copy(std::begin(set.feedback), std::end(set.feedback), f.feedback);
  std::copy(std::begin(set.numerator), std::end(set.numerator), f.numerator);
}

// Zeroes one channel's values in a list of pairs.
template <std::size_t Count>
void clearLane(double (&pairs)[Count][2], int lane) {
  for (auto& pair : pairs) pair[lane] = 0.0;
}

template <std::size_t Count>
bool laneWithinReach(const double (&pairs)[Count][2], int lane) {
  return std::all_of(std::begin(pairs), std::end(pairs),
                     [lane](const double(&pair)[2]) { return withinReach(pair[lane]); });
}

// A history with a shared position: the right channel of `saved`, moved to
// the slots that the current position gives its entries.
template <std::size_t Count>
void keepRight(double (&pairs)[Count][2], std::uint32_t position, const double (&saved)[Count][2],
               std::uint32_t savedPosition) {
  for (std::uint32_t j = 0; j < Count; ++j) {
    pairs[(position - j) % Count][1] = saved[(savedPosition - j) % Count][1];
  }
}

}  // namespace

bool cpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

StereoValve::StereoValve() : state{} {
  state.driveGain = 1.25;
  state.asymmetry = 9.5;
  install(state.interpolator, antiAliasCoefficientsFor(2));
  install(state.decimator, antiAliasCoefficientsFor(2));
  chooseRun();
}

void StereoValve::chooseRun() {
  runFunction =
      !baselineOnly && cpuHasAvx2() ? stereoValveRunAvx2(factor) : stereoValveRunBaseline(factor);
}

void StereoValve::useBaselineOnly(bool only) {
  baselineOnly = only;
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
  // cleared without moving the shared position.
  for (int lane = 0; lane < 2; ++lane) {
    for (StereoValveState::AntiAlias* f : {&state.interpolator, &state.decimator}) {
      if (!laneWithinReach(f->x, lane) || !laneWithinReach(f->y, lane)) {
        clearLane(f->x, lane);
        clearLane(f->y, lane);
      }
    }
    if (!laneWithinReach(state.band, lane)) clearLane(state.band, lane);
    if (!laneWithinReach(state.delayLine, lane)) clearLane(state.delayLine, lane);
  }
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
