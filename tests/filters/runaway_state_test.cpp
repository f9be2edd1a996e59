// Recovery of every recursive part: a NaN, an infinity or a magnitude no
// audio reaches that got into a history is wiped by the next clear; any other
// history is never touched.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "tests/filters/recursive_units.h"
#include "tests/support/white_noise.h"

namespace kelvara::test {
namespace {

// Puts v into the state: filters take it as a sample; the drift source's
// shaping filter takes it in place of a draw; the hiss smoother, which has no
// input, holds it.
template <typename Unit>
void poison(Unit& unit, double v) {
  GeneratorState unused;
  step(unit, v, unused);
}
void poison(NoiseSource& s, double v) { s.shape(v); }
void poison(HissSmoother& h, double v) { h.state = v; }

// Clears what has run away, as the chain does at each block; the valve
// stage's filters are judged and cleared by the stage.
template <typename Unit>
void clear(Unit& unit) {
  unit.clearRunawayState();
}
void clear(AntiAliasFilter& f) {
  if (!f.hasBoundedState()) f.clearHistory();
}
void clear(BandLimitFilter& f) {
  if (!f.hasBoundedState()) f.clear();
}

// Parts with one history, cleared as a whole.
template <typename Unit>
class RunawayHistory : public ::testing::Test {};
using Histories = ::testing::Types<DcBlocker, Biquad, LowPass4, HissSmoother, NoiseSource,
                                   AntiAliasFilter, BandLimitFilter>;
TYPED_TEST_SUITE(RunawayHistory, Histories);

TYPED_TEST(RunawayHistory, IsClearedAndTheUnitRunsAsANewOne) {
  for (const double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), 1e20, -1e30}) {
    SCOPED_TRACE(bad);
    TypeParam unit, fresh;
    design(unit);
    design(fresh);
    runBusy(unit, 300, 7);
    poison(unit, bad);
    GeneratorState seed;
    step(unit, 0.1, seed);
    clear(unit);
    // History zero again, design kept: from here on exactly like a unit that never ran.
    expectRunAlike(unit, fresh);
  }
}

// Every part, the valve stage (filters and delay line) at three factors included.
template <typename Unit>
class BoundedState : public ::testing::Test {};
using Recursive =
    ::testing::Types<DcBlocker, Biquad, LowPass4, HissSmoother, NoiseSource, AntiAliasFilter,
                     BandLimitFilter, ValveStageAt<1>, ValveStageAt<4>, ValveStageAt<32>>;
TYPED_TEST_SUITE(BoundedState, Recursive);

// Even far beyond any audio level, a history within reach is no run-away: a
// unit cleared before every step runs exactly as one never cleared.
TYPED_TEST(BoundedState, IsLeftBitForBit) {
  std::vector<double> input = support::whiteNoise(2048, 0.9, 13);
  const double extremes[] = {1e9, -1e9, 0.7, 1e-310, -0.0, -4e8, 0.25};
  for (std::size_t i = 0; i < std::size(extremes); ++i) input[100 + 250 * i] = extremes[i];
  TypeParam cleared, plain;
  design(cleared);
  design(plain);
  GeneratorState seedCleared, seedPlain;
  for (std::size_t n = 0; n < input.size(); ++n) {
    clear(cleared);
    ASSERT_EQ(step(cleared, input[n], seedCleared), step(plain, input[n], seedPlain)) << n;
  }
}

}  // namespace
}  // namespace kelvara::test
