#include "dsp/filters/low_pass4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "tests/filters/response.h"

namespace kelvara {
namespace {

using test::lowPassDb;
using test::measuredSineDb;
using test::warpedRatio;

// Dampings of the two sections without resonance (4th-order Butterworth,
// the single-precision values widened).
constexpr double kDampingFirst = 0.7653669714927673;
constexpr double kDampingSecond = 1.8477590084075928;

// The analogue prototype 1 / ((s^2 + d1 s + 1)(s^2 + d2 s + 1)) with both
// dampings divided by (6 r + 1), at the warped frequency.
double prototypeDb(double f, double cutoff, double r, double fs) {
  const double w = warpedRatio(f, cutoff, fs);
  const double d1 = kDampingFirst / (6.0 * r + 1.0), d2 = kDampingSecond / (6.0 * r + 1.0);
  const double real = 1.0 - w * w;
  const double power = (real * real + d1 * w * d1 * w) * (real * real + d2 * w * d2 * w);
  return -10.0 * std::log10(power);
}

TEST(LowPass4, ConstructedForTheUpperLimitAt44100) {
  const LowPass4 lp;
  EXPECT_EQ(lp.fourFsSquared, 7779240000.0);
  EXPECT_EQ(lp.eightFsSquared, 15558480000.0);
  EXPECT_EQ(lp.twoFs, 88200.0);
  EXPECT_EQ(lp.piOverFs, 4.0 * std::atan(1.0) / 44100.0);
  EXPECT_EQ(lp.minCutoff, 440.99999014288187);
  EXPECT_EQ(lp.maxCutoff, 19844.999474287033);
  EXPECT_EQ(lp.w1First, 0.0);
  EXPECT_EQ(lp.w2First, 0.0);
  EXPECT_EQ(lp.w1Second, 0.0);
  EXPECT_EQ(lp.w2Second, 0.0);
  // A Butterworth at the upper limit: -3.01 dB there, unity at DC.
  EXPECT_NEAR(lowPassDb(lp, 19844.999474287033, 44100), -3.0103, 1e-4);
  EXPECT_NEAR(lowPassDb(lp, 0.0, 44100), 0.0, 1e-9);
}

struct ResponseCase {
  double fs, cutoffHz, resonance;
  double effectiveCutoff, effectiveR;  // after the clamps
  double at;
  std::optional<double> expectDb;
};

class LowPass4Response : public ::testing::TestWithParam<ResponseCase> {
 protected:
  LowPass4 designed() const {
    const auto& c = GetParam();
    LowPass4 lp;
    lp.design(c.cutoffHz, c.resonance, c.fs);
    return lp;
  }
};

// Read both from the coefficients and, for integer frequencies, by running a
// sine through process().
TEST_P(LowPass4Response, FollowsThePrototype) {
  const auto& c = GetParam();
  const double expected = prototypeDb(c.at, c.effectiveCutoff, c.effectiveR, c.fs);
  const double fromCoefficients = lowPassDb(designed(), c.at, c.fs);
  EXPECT_NEAR(fromCoefficients, expected, 1e-9);
  if (c.expectDb) {
    EXPECT_NEAR(fromCoefficients, *c.expectDb, 0.05);
  }

  if (c.at == std::floor(c.at)) {
    LowPass4 lp = designed();
    const double measured = measuredSineDb([&](double x) { return lp.process(x); }, c.at, c.fs);
    EXPECT_NEAR(measured, expected, 1e-5);
  }
}

constexpr double kMax44100 = 19844.999474287033;
constexpr double kMax32000 = 0.44999998807907104 * 32000.0;  // just under 14.4 kHz
constexpr double kMin192000 = 0.009999999776482582 * 192000.0;
INSTANTIATE_TEST_SUITE_P(Designs, LowPass4Response,
                         ::testing::Values(
                             // Butterworth at 1 kHz: half power at the cutoff, 24 dB an octave up.
                             ResponseCase{44100, 1000, 0, 1000, 0, 1000, -3.01},
                             ResponseCase{44100, 1000, 0, 1000, 0, 2000, -24.3},
                             ResponseCase{44100, 1000, 0, 1000, 0, 300, std::nullopt},
                             // Full resonance: both dampings divided by 1.9.
                             ResponseCase{44100, 1000, 1, 1000, 0.15, 1000, 8.1},
                             ResponseCase{44100, 1000, 1, 1000, 0.15, 925, 8.8},
                             ResponseCase{44100, 1000, 1, 1000, 0.15, 3000, std::nullopt},
                             ResponseCase{44100, 5000, 0.4, 5000, 0.06, 4000, std::nullopt},
                             // Resonance beyond its range clamps r to 0 and 1.
                             ResponseCase{44100, 1000, -1, 1000, 0, 1000, -3.01},
                             ResponseCase{44100, 1000, 10, 1000, 1, 700, std::nullopt},
                             // Upper clamp: 20 kHz is pulled down to 45 % of the rate.
                             ResponseCase{44100, 20000, 0, kMax44100, 0, kMax44100, -3.01},
                             ResponseCase{44100, 20000, 0, kMax44100, 0, 15000, std::nullopt},
                             ResponseCase{32000, 20000, 0, kMax32000, 0, kMax32000, -3.01},
                             ResponseCase{32000, 15000, 0.5, kMax32000, 0.075, 12000, std::nullopt},
                             ResponseCase{32000, 14000, 0, 14000, 0, 14000, -3.01},
                             // Lower clamp, which only acts above 100 kHz.
                             ResponseCase{192000, 1000, 0, kMin192000, 0, kMin192000, -3.01},
                             ResponseCase{192000, 1000, 0, kMin192000, 0, 1000, std::nullopt}));

// Full resonance peaks a little below the cutoff.
TEST(LowPass4, ResonancePeaksNear925Hz) {
  double peakAt = 0.0, peakDb = -100.0;
  for (double f = 500.0; f < 1500.0; f += 0.5) {
    const double db = prototypeDb(f, 1000.0, 0.15, 44100.0);
    if (db > peakDb) {
      peakDb = db;
      peakAt = f;
    }
  }
  EXPECT_NEAR(peakAt, 925.0, 10.0);
  EXPECT_NEAR(peakDb, 8.8, 0.05);

  LowPass4 lp;
  lp.design(1000.0, 1.0, 44100.0);
  EXPECT_NEAR(lowPassDb(lp, peakAt, 44100.0), peakDb, 1e-6);
  EXPECT_LT(lowPassDb(lp, peakAt - 20.0, 44100.0), peakDb);
  EXPECT_LT(lowPassDb(lp, peakAt + 20.0, 44100.0), peakDb);
}

TEST(LowPass4, ConstantInputSettlesToItself) {
  struct Case {
    double cutoff, resonance, fs;
  };
  for (const auto& c : {Case{1000, 0, 44100}, Case{1000, 1, 44100}, Case{20000, 1, 44100},
                        Case{440, 0.5, 48000}, Case{8000, 1, 192000}, Case{14000, 0, 32000}}) {
    SCOPED_TRACE(testing::Message()
                 << c.cutoff << " Hz, resonance " << c.resonance << ", " << c.fs);
    LowPass4 lp;
    lp.design(c.cutoff, c.resonance, c.fs);
    double y = 0.0;
    for (long n = 0; n < static_cast<long>(c.fs); ++n) {
      y = lp.process(1.0);
    }
    EXPECT_NEAR(y, 1.0, 1e-12);
  }
}

// Half the sample rate is a double zero of each section.
TEST(LowPass4, RejectsHalfTheSampleRate) {
  LowPass4 lp;
  lp.design(5000.0, 1.0, 44100.0);
  double sign = 1.0, y = 1.0;
  for (int n = 0; n < 44100; ++n, sign = -sign) {
    y = lp.process(sign);
  }
  EXPECT_NEAR(y, 0.0, 1e-12);
}

TEST(LowPass4, RedesignKeepsTheState) {
  LowPass4 lp;
  lp.design(1000.0, 0.5, 44100.0);
  lp.process(1.0);
  lp.process(-0.5);
  const LowPass4 before = lp;
  lp.design(3000.0, 0.0, 96000.0);
  EXPECT_EQ(lp.w1First, before.w1First);
  EXPECT_EQ(lp.w2First, before.w2First);
  EXPECT_EQ(lp.w1Second, before.w1Second);
  EXPECT_EQ(lp.w2Second, before.w2Second);
  EXPECT_EQ(lp.maxCutoff, 0.44999998807907104 * 96000.0);
}

// A NaN cutoff or resonance lands on the lower limits instead of poisoning
// the coefficients.
TEST(LowPass4, NanSettingsFallBackToTheLimits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  LowPass4 fromNan, fromLimits;
  fromNan.design(nan, nan, 44100.0);
  fromLimits.design(440.99999014288187, 0.0, 44100.0);
  EXPECT_EQ(fromNan.a1First, fromLimits.a1First);
  EXPECT_EQ(fromNan.a2First, fromLimits.a2First);
  EXPECT_EQ(fromNan.a1Second, fromLimits.a1Second);
  EXPECT_EQ(fromNan.a2Second, fromLimits.a2Second);
  EXPECT_EQ(fromNan.gain, fromLimits.gain);
}

}  // namespace
}  // namespace kelvara
