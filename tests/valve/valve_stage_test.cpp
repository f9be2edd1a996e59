#include "dsp/valve/valve_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/math/exact_tanh.h"
#include "dsp/valve/band_limit_filter.h"
#include "tests/support/white_noise.h"

namespace kelvara {
namespace {

using support::whiteNoise;

constexpr double kSampleRate = 44100.0;
const double kBandLimiterDcGain = std::pow(10.0, -0.01 / 20.0);

// The curve written out independently of the stage, through the same tanh.
double curve(double x, double driveGain, double asymmetry, double drift) {
  const double t = exactTanh((x + drift * x * x) * driveGain);
  return (asymmetry - 1.0) * t / (t + asymmetry);
}

TEST(ValveStageCurve, WorkedValuesWithTheConstructionConstants) {
  ValveStage stage;  // drive gain 1.25, asymmetry 9.5, drift 0
  EXPECT_EQ(stage.shape(0.0), 0.0);
  EXPECT_NEAR(stage.shape(0.5), 0.47, 0.005);
  EXPECT_NEAR(stage.shape(-0.5), -0.53, 0.005);
  EXPECT_NEAR(stage.shape(4.0), 0.81, 0.005);
  EXPECT_NEAR(stage.shape(-4.0), -1.00, 0.005);
  const double h = 1e-6;
  EXPECT_NEAR((stage.shape(h) - stage.shape(-h)) / (2 * h), 1.25 * 8.5 / 9.5, 1e-6);

  stage.process(0.0, 0.1);  // the drift comes with each sample
  EXPECT_NEAR(stage.shape(0.5), 0.49, 0.005);
}

TEST(ValveStageCurve, SaturatesHarderOnPositiveExcursions) {
  ValveStage stage;
  for (double asymmetry : {2.0, 9.5, 32.0}) {
    SCOPED_TRACE(asymmetry);
    stage.configure(2, 1.25, asymmetry, kSampleRate);
    EXPECT_NEAR(stage.shape(40.0), (asymmetry - 1.0) / (asymmetry + 1.0), 1e-12);
    EXPECT_NEAR(stage.shape(-40.0), -1.0, 1e-12);
  }
}

const std::vector<std::int32_t> kEveryFactor = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                12, 13, 14, 15, 16, 17, 18, 19, 20, 32};

TEST(ValveStage, SilenceStaysExactlySilentAtEveryFactor) {
  std::vector<std::int32_t> factors = kEveryFactor;
  factors.insert(factors.end(), {0, 21, 31, 33, -4});
  for (std::int32_t factor : factors) {
    SCOPED_TRACE(factor);
    ValveStage stage;
    stage.configure(factor, 20.0, 2.0, kSampleRate);
    for (int n = 0; n < 300; ++n) ASSERT_EQ(stage.process(0.0, 0.37), 0.0);
  }
}

TEST(ValveStage, FactorOneDelaysTheCurveByFourSamples) {
  ValveStage stage;
  stage.configure(1, 1.25, 9.5, kSampleRate);
  const double height = 0.8;
  BandLimitFilter reference;
  for (int n = 0; n < 40; ++n) {
    const double out = stage.process(n == 3 ? height : 0.0, 0.0);
    ASSERT_EQ(out, reference.process(n == 7 ? curve(height, 1.25, 9.5, 0.0) : 0.0)) << n;
  }
}

// After settling, a constant input comes out as the curve of it, scaled only by
// the band limiter's DC gain (the anti-alias filters have unity gain at DC).
TEST(ValveStage, ConstantInputSettlesToTheCurveAtEveryFactor) {
  struct Case {
    double input, driveGain, asymmetry, drift;
  };
  const Case cases[] = {{0.3, 1.25, 9.5, 0.0},
                        {-0.45, 3.0, 2.0, 0.02},
                        {50.0, 1.25, 9.5, 0.0},
                        {-50.0, 1.25, 32.0, 0.0}};
  for (std::int32_t factor : kEveryFactor) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "factor " << factor << ", input " << c.input);
      ValveStage stage;
      stage.configure(factor, c.driveGain, c.asymmetry, kSampleRate);
      double out = 0.0;
      for (int n = 0; n < 3000; ++n) out = stage.process(c.input, c.drift);
      const double expected =
          kBandLimiterDcGain * curve(c.input, c.driveGain, c.asymmetry, c.drift);
      EXPECT_NEAR(out, expected, 2e-6 * std::abs(expected));
    }
  }
}

TEST(ValveStage, FactorsWithoutASetRunExactlyAsFactorTwo) {
  const std::vector<double> input = whiteNoise(2000, 0.9, 3);
  std::vector<std::int32_t> factors;
  for (std::int32_t f = 21; f <= 31; ++f) factors.push_back(f);
  factors.insert(factors.end(), {0, 33, -7});
  for (std::int32_t factor : factors) {
    SCOPED_TRACE(factor);
    ValveStage factorTwo, other;
    factorTwo.configure(2, 2.5, 4.0, kSampleRate);
    other.configure(factor, 2.5, 4.0, kSampleRate);
    for (std::size_t n = 0; n < input.size(); ++n) {
      ASSERT_EQ(other.process(input[n], 0.01), factorTwo.process(input[n], 0.01)) << n;
    }
  }
}

// Reconfiguring with the set already in force (same factor, or a factor that
// falls back to the same set) keeps every history: the output continues as if
// nothing happened.
TEST(ValveStage, ReconfiguringWithTheSameSetContinuesSeamlessly) {
  const std::vector<double> input = whiteNoise(1024, 0.5, 5);
  const std::pair<std::int32_t, std::int32_t> changes[] = {{4, 4}, {2, 25}, {27, 2}, {32, 32}};
  for (const auto& [from, to] : changes) {
    SCOPED_TRACE(testing::Message() << from << " -> " << to);
    ValveStage steady, reconfigured;
    steady.configure(from, 1.25, 9.5, kSampleRate);
    reconfigured.configure(from, 1.25, 9.5, kSampleRate);
    for (std::size_t n = 0; n < input.size(); ++n) {
      if (n % 64 == 0) reconfigured.configure(n < 512 ? from : to, 1.25, 9.5, 96000.0);
      ASSERT_EQ(reconfigured.process(input[n], 0.0), steady.process(input[n], 0.0)) << n;
    }
  }
}

// A direct-form filter that continues from another filter's history bursts
// (to thousands for 4 -> 32); a change of set starts both anti-alias filters
// afresh, so the output stays within the curve's range. 0.1 s of noise on
// either side of the change.
TEST(ValveStage, ChangingTheFactorMidStreamDoesNotBurst) {
  const std::vector<double> input = whiteNoise(8820, 0.5, 9);
  const std::size_t change = input.size() / 2;
  for (std::int32_t to : {32, 20, 8, 2, 1}) {
    SCOPED_TRACE(to);
    ValveStage stage;
    stage.configure(4, 1.25, 9.5, kSampleRate);
    double peakAfter = 0.0;
    for (std::size_t n = 0; n < input.size(); ++n) {
      if (n == change) stage.configure(to, 1.25, 9.5, kSampleRate);
      const double out = stage.process(input[n], 0.0);
      if (n >= change) peakAfter = std::max(peakAfter, std::abs(out));
    }
    EXPECT_LT(peakAfter, 0.95);
  }
}

TEST(ValveStage, BandLimiterRingsPastTheCurveOnASquareWave) {
  ValveStage stage;
  stage.configure(1, 1.25, 2.0, kSampleRate);
  double highest = 0.0, lowest = 0.0;
  for (int n = 0; n < 2000; ++n) {
    const double out = stage.process((n / 100) % 2 == 0 ? 1000.0 : -1000.0, 0.0);
    highest = std::max(highest, out);
    lowest = std::min(lowest, out);
  }
  EXPECT_NEAR(highest, 0.48, 0.01);
  EXPECT_NEAR(lowest, -1.15, 0.01);
}

TEST(ValveStage, ClearingRunawayStateRecoversFromABadSample) {
  const std::vector<double> input = whiteNoise(512, 0.7, 17);
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    // At factor 1 the bad value is cleared while it still waits in the delay line.
    for (std::int32_t factor : {1, 2, 4, 32}) {
      for (int stepsBeforeClearing : {1, 10}) {
        SCOPED_TRACE(testing::Message() << "factor " << factor << ", input " << bad << ", "
                                        << stepsBeforeClearing << " steps");
        ValveStage stage;
        stage.configure(factor, 1.25, 9.5, kSampleRate);
        for (double v : input) stage.process(v, 0.0);
        stage.process(bad, 0.0);
        for (int n = 1; n < stepsBeforeClearing; ++n) stage.process(0.1, 0.0);
        stage.clearRunawayState();
        for (double v : input) ASSERT_TRUE(std::isfinite(stage.process(v, 0.0)));
      }
    }
  }
}

}  // namespace
}  // namespace kelvara
