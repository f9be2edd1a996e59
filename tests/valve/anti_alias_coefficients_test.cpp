#include "dsp/valve/anti_alias_coefficients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "dsp/valve/anti_alias_filter.h"
#include "tests/valve/elliptic_reference.h"

namespace kelvara {
namespace {

using test::antiAliasGainDb;
using test::antiAliasMagnitude;

const std::vector<std::int32_t> kFactorsWithSets = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                    12, 13, 14, 15, 16, 17, 18, 19, 20, 32};

constexpr double kPi = std::numbers::pi;

// Radians per oversampled sample of a frequency given as a fraction of the host rate.
double oversampledOmega(double fractionOfHostRate, std::int32_t factor) {
  return 2.0 * kPi * fractionOfHostRate / factor;
}

// Largest gain (dB) over [from, pi], on a grid fine enough for the stopband lobes.
double peakGainDbFrom(const AntiAliasCoefficients& set, double from) {
  constexpr int kPoints = 20000;
  double peak = antiAliasGainDb(set, from);
  for (int i = 1; i <= kPoints; ++i) {
    peak = std::max(peak, antiAliasGainDb(set, from + (kPi - from) * i / kPoints));
  }
  return peak;
}

TEST(AntiAliasCoefficients, EverySetHasUnityGainAtDc) {
  for (std::int32_t factor : kFactorsWithSets) {
    SCOPED_TRACE(factor);
    const AntiAliasCoefficients& set = antiAliasCoefficientsFor(factor);
    EXPECT_NEAR(static_cast<double>(antiAliasMagnitude(set, 0.0L)), 1.0, 3e-7);

    // Running the filter adds its own round-off, which the poles closest to the
    // unit circle (factor 32) amplify to about 1e-6.
    AntiAliasFilter filter;
    filter.setCoefficients(set);
    double out = 0.0;
    for (int n = 0; n < 40000; ++n) out = filter.process(1.0);
    EXPECT_NEAR(out, 1.0, factor == 32 ? 2e-6 : 3e-7);
  }
}

TEST(AntiAliasCoefficients, EachSupportedFactorHasItsOwnSet) {
  std::set<const AntiAliasCoefficients*> distinct;
  for (std::int32_t factor : kFactorsWithSets) distinct.insert(&antiAliasCoefficientsFor(factor));
  EXPECT_EQ(distinct.size(), kFactorsWithSets.size());
  EXPECT_EQ(antiAliasCoefficientsFor(2).numerator[0], 0.006273939023363848);
  EXPECT_EQ(antiAliasCoefficientsFor(32).feedback[6], -0.8884859745595557);
}

TEST(AntiAliasCoefficients, FactorsWithoutASetGetTheFactorTwoSet) {
  const AntiAliasCoefficients* factorTwo = &antiAliasCoefficientsFor(2);
  for (std::int32_t factor : {0, 1, 21, 25, 31, 33, -1, std::numeric_limits<std::int32_t>::max(),
                              std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(factor);
    EXPECT_EQ(&antiAliasCoefficientsFor(factor), factorTwo);
  }
}

TEST(AntiAliasCoefficients, FactorTwoSetMeetsItsBandEdges) {
  const AntiAliasCoefficients& set = antiAliasCoefficientsFor(2);
  EXPECT_NEAR(antiAliasGainDb(set, oversampledOmega(5.0 / 12.0, 2)), -0.2, 1e-3);
  EXPECT_LE(peakGainDbFrom(set, oversampledOmega(7.0 / 12.0, 2)), -84.9);
}

// What each set must reach: the attenuation figures known for the design,
// rounded to a tenth of a decibel.
struct DesignCase {
  std::int32_t factor;
  double minAttenuationDb;
  double maxAttenuationDb;
};

class AntiAliasDesign : public testing::TestWithParam<DesignCase> {};

// Passband: between -0.2 dB and 0 dB up to 5/12 of the host rate, touching both.
// Stopband: edge at 7/12 of the host rate with the attenuation the order allows
// there, or for factors 17 to 20, 69 dB from the edge that the order allows.
TEST_P(AntiAliasDesign, FollowsTheEllipticRule) {
  const DesignCase c = GetParam();
  const std::int32_t n = c.factor;
  const AntiAliasCoefficients& set = antiAliasCoefficientsFor(n);

  const double passEdge = 5.0 / (6.0 * n);  // fractions of the oversampled Nyquist
  double lowest = 0.0, highest = -1.0;
  for (int i = 0; i <= 4000; ++i) {
    const double g = antiAliasGainDb(set, kPi * passEdge * i / 4000);
    lowest = std::min(lowest, g);
    highest = std::max(highest, g);
  }
  EXPECT_NEAR(highest, 0.0, 1e-5);
  EXPECT_NEAR(lowest, -0.2, 2e-4);

  const bool fixedAttenuation = n >= 17 && n <= 20;
  const double stopEdge =
      fixedAttenuation ? test::reachableStopEdge(passEdge, 69.0) : 7.0 / (6.0 * n);
  const double attenuation =
      fixedAttenuation ? 69.0 : test::reachableAttenuationDb(passEdge, stopEdge);
  EXPECT_GE(attenuation, c.minAttenuationDb);
  EXPECT_LE(attenuation, c.maxAttenuationDb);
  if (fixedAttenuation) {
    EXPECT_NEAR(stopEdge * n, 1.16, 0.002);  // in units of the host Nyquist frequency
  }

  // Equiripple stopband: the peak equals the attenuation, and the response is
  // still above it just below the edge.
  EXPECT_NEAR(peakGainDbFrom(set, kPi * stopEdge), -attenuation, 0.01);
  EXPECT_GT(antiAliasGainDb(set, kPi * stopEdge * (1.0 - 2e-3)), -attenuation);
}

INSTANTIATE_TEST_SUITE_P(EverySet, AntiAliasDesign,
                         testing::Values(DesignCase{2, 84.9, 85.1}, DesignCase{3, 75.25, 75.35},
                                         DesignCase{4, 72.45, 72.55}, DesignCase{5, 71.25, 71.35},
                                         DesignCase{6, 70.65, 70.75}, DesignCase{7, 69.35, 70.4},
                                         DesignCase{8, 69.35, 70.4}, DesignCase{9, 69.35, 70.4},
                                         DesignCase{10, 69.35, 70.4}, DesignCase{11, 69.35, 70.4},
                                         DesignCase{12, 69.35, 70.4}, DesignCase{13, 69.35, 70.4},
                                         DesignCase{14, 69.35, 70.4}, DesignCase{15, 69.35, 70.4},
                                         DesignCase{16, 69.35, 70.4}, DesignCase{17, 69.0, 69.0},
                                         DesignCase{18, 69.0, 69.0}, DesignCase{19, 69.0, 69.0},
                                         DesignCase{20, 69.0, 69.0}, DesignCase{32, 69.35, 70.4}),
                         [](const testing::TestParamInfo<DesignCase>& param) {
                           return "Factor" + std::to_string(param.param.factor);
                         });

}  // namespace
}  // namespace kelvara
