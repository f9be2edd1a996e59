/*
 * Checks AntiAliasFilter on its own: a new filter starts with the factor-2 set, its output matches
 * a shifting direct form bit for bit, processZero(k) leaves the same output and state as a full
 * step fed 0.0, new coefficients keep the history, and clearHistory brings back a new filter's
 * state after NaN or infinite input.
 */
#include "dsp/valve/anti_alias_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace kelvara {
namespace {

// A plain direct form that shifts its histories, summing in the documented order.
class ShiftingDirectForm {
 public:
  explicit ShiftingDirectForm(const AntiAliasCoefficients& set) : c(set) {}

  double process(double in) {
    for (int j = 7; j > 0; --j) x[j] = x[j - 1];
    x[0] = in;
    const double* b = c.numerator;
    // The taps are symmetric, so each pair of inputs sharing a coefficient is added before the
    // multiply, as antiAliasMagnitude's mirrored taps assume.
    double out =
        b[0] * (x[0] + x[7]) + b[1] * (x[6] + x[1]) + b[2] * (x[5] + x[2]) + b[3] * (x[4] + x[3]);
    // Feedback terms are subtracted one at a time from j = 0 up, because the test compares with
    // exact equality and another summing order can change the last bit.
    for (int j = 0; j < 7; ++j) out = out - c.feedback[j] * y[j];
    for (int j = 6; j > 0; --j) y[j] = y[j - 1];
    y[0] = out;
    return out;
  }

 private:
  AntiAliasCoefficients c;
  double x[8] = {};
  double y[7] = {};
};

TEST(AntiAliasFilter, NewFilterAnswersAnImpulseWithFactorTwoB0) {
  AntiAliasFilter filter;
  // With an all-zero history, an impulse of 1.0 comes out as exactly b[0] of the set in use.
  EXPECT_EQ(filter.process(1.0), 0.006273939023363848);
}

TEST(AntiAliasFilter, MatchesAShiftingDirectFormBitForBit) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  for (std::int32_t factor : {2, 4, 11, 32}) {
    SCOPED_TRACE(factor);
    const AntiAliasCoefficients& set = antiAliasCoefficientsFor(factor);
    AntiAliasFilter filter;
    filter.setCoefficients(set);
    ShiftingDirectForm reference(set);
    for (int n = 0; n < 1000; ++n) {
      const double in = noise(random);
      // ASSERT stops at the first step that differs, so one mismatch reports once.
      ASSERT_EQ(filter.process(in), reference.process(in)) << "step " << n;
    }
  }
}

TEST(AntiAliasFilter, ZeroStepEqualsAFullStepWithZeroInput) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  for (std::int32_t factor : {2, 7, 32}) {
    for (std::int32_t k = 1; k <= 10; ++k) {
      SCOPED_TRACE(testing::Message() << "factor " << factor << ", sub-step " << k);
      AntiAliasFilter full;
      full.setCoefficients(antiAliasCoefficientsFor(factor));
      // Busy history, then the k-1 zero sub-steps that precede sub-step k.
      for (int n = 0; n < 21 + k; ++n) full.process(noise(random));
      for (std::int32_t j = 1; j < k; ++j) full.process(0.0);
      // The copy starts both paths from the same busy history; comparing the filters afterwards
      // checks the state left behind as well as the output.
      AntiAliasFilter skipping = full;
      EXPECT_EQ(skipping.processZero(k), full.process(0.0));
      EXPECT_TRUE(skipping == full);
    }
  }
}

TEST(AntiAliasFilter, NewCoefficientsLeaveTheHistoryAlone) {
  AntiAliasFilter switched, reference;
  for (double in : {0.3, -0.7, 0.1, 0.9, -0.2}) {
    switched.process(in);
    reference.process(in);
  }
  switched.setCoefficients(antiAliasCoefficientsFor(8));
  switched.setCoefficients(antiAliasCoefficientsFor(2));
  // The reference never had coefficients set, so equality shows that swapping sets changed no
  // history.
  EXPECT_TRUE(switched == reference);
  EXPECT_EQ(switched.process(0.4), reference.process(0.4));
}

TEST(AntiAliasFilter, ClearingTheHistoryMakesItNewAgain) {
  AntiAliasFilter filter;
  filter.process(0.5);
  // NaN input reaches the history, so hasBoundedState turns false until it is cleared.
  filter.process(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(filter.hasBoundedState());
  filter.clearHistory();
  EXPECT_TRUE(filter.hasBoundedState());
  EXPECT_TRUE(filter == AntiAliasFilter{});

  AntiAliasFilter infinite;
  infinite.process(std::numeric_limits<double>::infinity());
  EXPECT_FALSE(infinite.hasBoundedState());
}

}  // namespace
}  // namespace kelvara
