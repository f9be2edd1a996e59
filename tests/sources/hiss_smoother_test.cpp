#include "dsp/sources/hiss_smoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace kelvara {
namespace {

// Standard deviation of a uniform draw over all 2^32 signed values.
const double kDrawDeviation = std::ldexp(1.0, 31) / std::sqrt(3.0);

TEST(HissSmoother, StartsAtRestAndDrawsOncePerSample) {
  HissSmoother hiss;
  EXPECT_EQ(hiss.state, 0.0);
  EXPECT_EQ(hiss.pole, 0.85);

  // With no smoothing the output is the draw itself.
  hiss.pole = 0.0;
  GeneratorState seed, reference;
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(hiss.next(seed), reference.draw());
    EXPECT_EQ(seed.seed, reference.seed);
  }
}

class HissLevel : public ::testing::TestWithParam<double> {};

// A one-pole low-pass y = (1 - p) x + p y1 on white noise of deviation s has
// deviation s * sqrt((1 - p) / (1 + p)).
TEST_P(HissLevel, RmsMatchesTheSmoothedWhiteNoise) {
  const double fs = GetParam();
  HissSmoother hiss;
  hiss.setSampleRate(fs);
  const double p = std::exp(-2.0 * std::numbers::pi * 10000.0 / fs);
  const double expected = kDrawDeviation * std::sqrt((1.0 - p) / (1.0 + p));

  GeneratorState seed;
  double sum = 0.0, sumSquares = 0.0;
  const long count = static_cast<long>(10.0 * fs);
  for (long n = 0; n < count; ++n) {
    const double h = hiss.next(seed);
    sum += h;
    sumSquares += h * h;
  }
  const double rms = std::sqrt(sumSquares / static_cast<double>(count));
  EXPECT_NEAR(rms / expected, 1.0, 0.02);
  EXPECT_NEAR(sum / static_cast<double>(count) / expected, 0.0, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, HissLevel, ::testing::Values(44100.0, 96000.0, 192000.0));

// At 44100 Hz the injected hiss (scaled by 4.9e-12) is about 5e-3 RMS per
// unit of noise gain.
TEST(HissSmoother, InjectedLevelAt44100IsAboutFiveThousandths) {
  HissSmoother hiss;
  hiss.setSampleRate(44100.0);
  EXPECT_NEAR(hiss.pole, 0.24, 0.005);
  GeneratorState seed;
  double sumSquares = 0.0;
  for (int n = 0; n < 441000; ++n) {
    const double injected = hiss.next(seed) * 4.9e-12;
    sumSquares += injected * injected;
  }
  EXPECT_NEAR(std::sqrt(sumSquares / 441000.0), 5e-3, 0.5e-3);
}

TEST(HissSmoother, RunawayStateIsClearedFiniteStateKept) {
  HissSmoother hiss;
  hiss.setSampleRate(48000.0);
  GeneratorState seed;
  hiss.next(seed);
  const double finite = hiss.state;
  hiss.clearRunawayState();
  EXPECT_EQ(hiss.state, finite);

  for (const double poison :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    hiss.state = poison;
    GeneratorState probe = seed;
    EXPECT_FALSE(std::isfinite(hiss.next(probe)));
    hiss.state = poison;
    hiss.clearRunawayState();
    EXPECT_EQ(hiss.state, 0.0);
    EXPECT_TRUE(std::isfinite(hiss.next(seed)));
  }
}

}  // namespace
}  // namespace kelvara
