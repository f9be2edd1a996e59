/*
 * GeneratorState is checked against a 64-bit reference. The seed starts at 22222 and each draw
 * applies a multiply-add step modulo 2^32, returning the new state read as a signed 32-bit number.
 * This is followed over 100000 steps, and two instances are shown to keep separate sequences.
 */
#include "dsp/sources/generator_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace kelvara {
namespace {

// Reference step in 64-bit arithmetic with an explicit modulo.
std::uint64_t referenceStep(std::uint64_t seed) {
  // The seed stays below 2^32 and the multiplier below 2^28, so the product fits in 64 bits before
  // the modulo.
  return (seed * 196314165ull + 907633515ull) % (1ull << 32);
}

double asSigned(std::uint64_t state) {
  const auto wide = static_cast<std::int64_t>(state);
  // States from 2^31 upward lose 2^32, so 2^31 maps to -2^31 and 2^32-1 maps to -1.
  return static_cast<double>(wide >= (1ll << 31) ? wide - (1ll << 32) : wide);
}

TEST(GeneratorState, FirstStateFrom22222IsNegativeAsSigned) {
  const std::uint64_t first = referenceStep(22222);
  GeneratorState g;
  EXPECT_EQ(g.seed, 22222u);
  const double drawn = g.draw();
  EXPECT_EQ(g.seed, first);
  EXPECT_EQ(drawn, asSigned(first));
  EXPECT_LT(drawn, 0.0);
}

TEST(GeneratorState, FollowsTheStepRuleAcrossTheWholeSignedRange) {
  GeneratorState g;
  std::uint64_t reference = 22222;
  double lowest = 0.0, highest = 0.0;
  for (int n = 0; n < 100000; ++n) {
    reference = referenceStep(reference);
    const double drawn = g.draw();
    ASSERT_EQ(g.seed, reference) << "step " << n;
    ASSERT_EQ(drawn, asSigned(reference)) << "step " << n;
    lowest = std::min(lowest, drawn);
    highest = std::max(highest, drawn);
  }
  // Both limits lie near ±2^31 ≈ ±2.147e9, so the draws cover nearly the whole signed range.
  EXPECT_LT(lowest, -2.1e9);
  EXPECT_GT(highest, 2.1e9);
}

// Each owner has its own sequence: drawing from one leaves another alone.
TEST(GeneratorState, InstancesAreIndependent) {
  GeneratorState busy, idle;
  const double firstOfBusy = busy.draw();
  for (int n = 0; n < 10; ++n) {
    busy.draw();
  }
  EXPECT_EQ(idle.seed, 22222u);
  // idle's first draw equals busy's first one, so both started at 22222 and busy's ten extra draws
  // did not touch idle.
  EXPECT_EQ(idle.draw(), firstOfBusy);
}

}  // namespace
}  // namespace kelvara
