#include "dsp/filters/dc_blocker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kelvara {
namespace {

struct CornerCase {
  double cornerHz;
  double sampleRate;
};

class DcBlockerCorner : public ::testing::TestWithParam<CornerCase> {};

// A step passes its first sample scaled by (1 + a) / 2 and then decays as
// a^n with a = exp(-2 pi f / fs): it falls to 1/e after fs / (2 pi f) samples.
TEST_P(DcBlockerCorner, StepDecaysToOneOverEAfterTheCornerTimeConstant) {
  const auto [corner, fs] = GetParam();
  DcBlocker hp;
  hp.setCorner(corner, fs);

  const double first = hp.process(1.0);
  long crossing = 1;
  while (hp.process(1.0) > first / std::numbers::e) {
    ++crossing;
  }
  const double expected = fs / (2.0 * std::numbers::pi * corner);
  EXPECT_NEAR(static_cast<double>(crossing), expected, 1.0);

  // The step is gone entirely in the end: no DC passes.
  for (long n = 0; n < static_cast<long>(40.0 * expected); ++n) {
    hp.process(1.0);
  }
  EXPECT_NEAR(hp.process(1.0), 0.0, 1e-12);
}

// Unity gain at half the sample rate, whatever the corner.
TEST_P(DcBlockerCorner, PassesHalfTheSampleRateAtUnityGain) {
  const auto [corner, fs] = GetParam();
  DcBlocker hp;
  hp.setCorner(corner, fs);
  const long settle = static_cast<long>(40.0 * fs / (2.0 * std::numbers::pi * corner));
  double sign = 1.0;
  for (long n = 0; n < settle; ++n, sign = -sign) {
    hp.process(sign);
  }
  for (int n = 0; n < 8; ++n, sign = -sign) {
    EXPECT_NEAR(hp.process(sign), sign, 1e-12);
  }
}

INSTANTIATE_TEST_SUITE_P(Corners, DcBlockerCorner,
                         ::testing::Values(CornerCase{1.0, 44100.0},     // after the valve stage
                                           CornerCase{1.0, 96000.0},     //
                                           CornerCase{1000.0, 44100.0},  // highest input corner
                                           CornerCase{31.0, 192000.0}));

TEST(DcBlocker, OneHertzAt44100DecaysToOneOverEInAboutSixteenHundredthsOfASecond) {
  DcBlocker hp;
  hp.setCorner(1.0, 44100.0);
  EXPECT_LT(hp.pole, 1.0);
  EXPECT_GT(hp.pole, 0.9998);
  const double first = hp.process(1.0);
  long crossing = 1;
  while (hp.process(1.0) > first / std::numbers::e) {
    ++crossing;
  }
  EXPECT_NEAR(static_cast<double>(crossing) / 44100.0, 0.16, 0.005);
}

TEST(DcBlocker, NewCornerKeepsTheHistory) {
  DcBlocker hp;
  EXPECT_EQ(hp.gain, 0.93);
  EXPECT_EQ(hp.pole, 0.86);
  hp.setCorner(1.0, 44100.0);
  hp.process(0.5);
  hp.process(-0.25);
  const double x1 = hp.x1, y1 = hp.y1;
  hp.setCorner(500.0, 48000.0);
  EXPECT_EQ(hp.x1, x1);
  EXPECT_EQ(hp.y1, y1);
}

}  // namespace
}  // namespace kelvara
