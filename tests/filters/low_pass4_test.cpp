#include "dsp/filters/low_pass4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "tests/filters/response.h"
#include "tests/support/white_noise.h"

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

constexpr double kMax44100 = 19844.999474287033;             // 45 % of 44100 Hz in single precision
constexpr double kMax32000 = 0.44999998807907104 * 32000.0;  // just under 14.4 kHz
constexpr double kMin44100 = 440.99999014288187;
constexpr double kMin192000 = 0.009999999776482582 * 192000.0;

// Both filters see the same noise and give the same samples, bit for bit.
void expectRunAlike(LowPass4 a, LowPass4 b) {
  const std::vector<double> input = support::whiteNoise(512, 0.9, 21);
  for (std::size_t n = 0; n < input.size(); ++n) {
    ASSERT_EQ(a.process(input[n]), b.process(input[n])) << "sample " << n;
  }
}

// Before its first design the filter is a Butterworth at the upper limit for
// 44100 Hz, at rest: -3.01 dB there, unity at DC, and sample for sample what
// that design gives.
TEST(LowPass4, ConstructedForTheUpperLimitAt44100) {
  const LowPass4 constructed;
  EXPECT_NEAR(lowPassDb(constructed, kMax44100, 44100), -3.0103, 1e-4);
  EXPECT_NEAR(lowPassDb(constructed, 0.0, 44100), 0.0, 1e-9);
  EXPECT_NEAR(lowPassDb(constructed, 12000, 44100), prototypeDb(12000, kMax44100, 0, 44100), 1e-9);

  LowPass4 designed;
  designed.design(kMax44100, 0.0, 44100.0);
  expectRunAlike(constructed, designed);
  LowPass4 atRest;
  for (int n = 0; n < 8; ++n) EXPECT_EQ(atRest.process(0.0), 0.0);
}

struct LowPassCase {
  double fs, cutoffHz, resonance;
  double effectiveCutoff, effectiveR;  // after the clamps
  double at;
  std::optional<double> expectDb;
};

class LowPass4Response : public ::testing::TestWithParam<LowPassCase> {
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

INSTANTIATE_TEST_SUITE_P(Designs, LowPass4Response,
                         ::testing::Values(
                             // Butterworth at 1 kHz: half power at the cutoff, 24 dB an octave up.
                             LowPassCase{44100, 1000, 0, 1000, 0, 1000, -3.01},
                             LowPassCase{44100, 1000, 0, 1000, 0, 2000, -24.3},
                             LowPassCase{44100, 1000, 0, 1000, 0, 300, std::nullopt},
                             // Full resonance: both dampings divided by 1.9.
                             LowPassCase{44100, 1000, 1, 1000, 0.15, 1000, 8.1},
                             LowPassCase{44100, 1000, 1, 1000, 0.15, 925, 8.8},
                             LowPassCase{44100, 1000, 1, 1000, 0.15, 3000, std::nullopt},
                             LowPassCase{44100, 5000, 0.4, 5000, 0.06, 4000, std::nullopt},
                             // Resonance beyond its range clamps r to 0 and 1.
                             LowPassCase{44100, 1000, -1, 1000, 0, 1000, -3.01},
                             LowPassCase{44100, 1000, 10, 1000, 1, 700, std::nullopt},
                             // Upper clamp: 20 kHz is pulled down to 45 % of the rate.
                             LowPassCase{44100, 20000, 0, kMax44100, 0, kMax44100, -3.01},
                             LowPassCase{44100, 20000, 0, kMax44100, 0, 15000, std::nullopt},
                             LowPassCase{32000, 20000, 0, kMax32000, 0, kMax32000, -3.01},
                             LowPassCase{32000, 15000, 0.5, kMax32000, 0.075, 12000, std::nullopt},
                             LowPassCase{32000, 14000, 0, 14000, 0, 14000, -3.01},
                             // Lower clamp, which only acts above 100 kHz.
                             LowPassCase{192000, 1000, 0, kMin192000, 0, kMin192000, -3.01},
                             LowPassCase{192000, 1000, 0, kMin192000, 0, 1000, std::nullopt}));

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

// A NaN cutoff or resonance lands on the lower limits instead of poisoning
// the coefficients.
TEST(LowPass4, NanSettingsFallBackToTheLimits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  LowPass4 fromNan, fromLimits;
  fromNan.design(nan, nan, 44100.0);
  fromLimits.design(kMin44100, 0.0, 44100.0);
  expectRunAlike(fromNan, fromLimits);
}

}  // namespace
}  // namespace kelvara
