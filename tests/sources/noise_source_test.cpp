/*
 * NoiseSource is three second-order sections in a chain, each with two state values, and
 * driftCoefficientsFor picks its coefficient set by sample-rate band. The response is computed
 * here from the coefficients to check the elliptic low-pass shape at each design rate. A constant
 * input is run through shape, and the long-run level of next(), which takes one GeneratorState
 * draw per sample, is compared with a level predicted from that response. load swaps coefficients
 * only, and clearRunawayState resets the source only when its state is no longer finite.
 */
#include "dsp/sources/noise_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <numbers>

namespace kelvara {
namespace {

// The lowest band's set as tabled, to check the table and the default.
constexpr double kGain1For48k = 0.0005097386697755995;
constexpr double kA2ThirdFor48k = 0.999992121920208;

// Power gain of the three sections at frequency f, from the coefficients.
double cascadePower(const NoiseSource& s, double f, double fs) {
  // zi is z⁻¹ evaluated on the unit circle at frequency f.
  const auto zi = std::polar(1.0, -2.0 * std::numbers::pi * f / fs);
  auto section = [&](double gain, double mid, double a1, double a2) {
    // Each section's numerator has both outer taps fixed at 1, so only the middle tap and the gain
    // vary.
    return gain * (1.0 + mid * zi + zi * zi) / (1.0 + a1 * zi + a2 * zi * zi);
  };
  const DriftCoefficients& c = s.coefficients;
  const auto h = section(c.gain1, c.mid1, c.a1First, c.a2First) *
                 section(c.gain2, c.mid2, c.a1Second, c.a2Second) *
                 section(c.gain3, c.mid3, c.a1Third, c.a2Third);
  // std::norm gives |H|², the power gain; powerDb converts it with 10·log10.
  return std::norm(h);
}

double powerDb(double power) { return 10.0 * std::log10(power); }

TEST(NoiseSource, StartsAtRestWithTheLowestBandsCoefficients) {
  const NoiseSource s;
  for (const double w : {s.w1First, s.w2First, s.w1Second, s.w2Second, s.w1Third, s.w2Third}) {
    EXPECT_EQ(w, 0.0);
  }
  EXPECT_EQ(s.coefficients.gain1, kGain1For48k);
  EXPECT_EQ(s.coefficients.a2Third, kA2ThirdFor48k);
}

TEST(NoiseSource, BandChoiceByRate) {
  struct Case {
    double rate;
    double gain1;  // distinguishes the four sets
    double a2Third;
  };
  // The rate field is not used here; only the two coefficients identify the set.
  constexpr Case k48{0, 0.0005097386697755995, 0.999992121920208};
  constexpr Case k96{0, 0.0005097425027735213, 0.9999960609523438};
  constexpr Case k192{0, 0.0005097444423362958, 0.9999980304742323};
  constexpr Case k384{0, 0.0005097454178837143, 0.9999990152366313};
  const struct {
    double rate;
    Case set;
  } cases[] = {{8000, k48},    {44100, k48},   {49999, k48},   {49999.999, k48}, {50000, k96},
               {96000, k96},   {99999, k96},   {100000, k192}, {192000, k192},   {199999, k192},
               {200000, k384}, {384000, k384}, {768000, k384}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    const DriftCoefficients& set = driftCoefficientsFor(c.rate);
    EXPECT_EQ(set.gain1, c.set.gain1);
    EXPECT_EQ(set.a2Third, c.set.a2Third);
  }
}

struct BandCase {
  double designRate;
  double expectedRms;  // of next(), before the drift gain
};

class DriftBand : public ::testing::TestWithParam<BandCase> {
 protected:
  // Each call builds a source at rest with the design rate's set loaded.
  NoiseSource source() const {
    NoiseSource s;
    s.load(driftCoefficientsFor(GetParam().designRate));
    return s;
  }
};

// The same elliptic low-pass at every design rate: 1 dB ripple up to 0.5 Hz
// (DC at the bottom of the ripple, about 0.89), 125 dB down from about 2 Hz.
TEST_P(DriftBand, EllipticResponseAtItsDesignRate) {
  const double fs = GetParam().designRate;
  const NoiseSource s = source();
  EXPECT_NEAR(powerDb(cascadePower(s, 0.0, fs)), -1.0, 0.01);
  for (double f = 0.01; f <= 0.5; f += 0.01) {
    SCOPED_TRACE(f);
    const double db = powerDb(cascadePower(s, f, fs));
    ASSERT_GT(db, -1.01);
    ASSERT_LT(db, 0.01);
  }
  // Stopping from 2.1 Hz and stepping by 5% reaches Nyquist in a few hundred points at every rate.
  for (double f = 2.1; f < fs / 2; f *= 1.05) {
    SCOPED_TRACE(f);
    ASSERT_LT(powerDb(cascadePower(s, f, fs)), -124.0);
  }
}

TEST_P(DriftBand, ConstantInputSettlesToAboutPointEightNine) {
  const double fs = GetParam().designRate;
  NoiseSource s = source();
  double y = 0.0;
  for (long n = 0; n < static_cast<long>(30.0 * fs); ++n) {
    y = s.shape(1.0);
  }
  // 10^(-1/20) ≈ 0.891 is the -1 dB DC gain found by EllipticResponseAtItsDesignRate.
  EXPECT_NEAR(y, std::pow(10.0, -1.0 / 20.0), 1e-3);
  EXPECT_NEAR(y, 0.89, 0.005);
}

// The level of next() follows from white draws of deviation 4e-8 * 2^31 / sqrt(3)
// through the cascade's noise bandwidth; the long run has to agree with it.
TEST_P(DriftBand, RmsOfALongRun) {
  const auto [fs, expectedRms] = GetParam();
  NoiseSource s = source();

  // The draws are uniform over about ±2^31, so their variance is (2^31)²/3, scaled by 4e-8
  // squared.
  const double inputVariance = std::pow(4e-8 * std::ldexp(1.0, 31), 2) / 3.0;
  double integral = 0.0;  // of the power gain over 0 .. fs/2, all of it below 20 Hz
  const double step = 1e-4;
  // A midpoint sum in steps of 1e-4 Hz up to 20 Hz; above that the power gain is under -124 dB, so
  // the rest adds nothing that matters.
  for (double f = step / 2; f < 20.0; f += step) {
    integral += cascadePower(s, f, fs) * step;
  }
  // White noise of variance σ² spreads 2σ²/fs per Hz over 0..fs/2. The output RMS is therefore
  // √(σ²·∫|H|²·2/fs), which gives about 0.22 at 48 kHz and falls by √2 each time the rate doubles.
  const double predicted = std::sqrt(inputVariance * integral * 2.0 / fs);
  EXPECT_NEAR(predicted, expectedRms, 0.1 * expectedRms);

  GeneratorState seed;
  // 20 s lets the very slow filter's start-up transient die out before 300 s are measured.
  const long settle = static_cast<long>(20.0 * fs), count = static_cast<long>(300.0 * fs);
  for (long n = 0; n < settle; ++n) {
    s.next(seed);
  }
  double sumSquares = 0.0;
  for (long n = 0; n < count; ++n) {
    const double d = s.next(seed);
    sumSquares += d * d;
  }
  const double measured = std::sqrt(sumSquares / static_cast<double>(count));
  EXPECT_NEAR(measured, predicted, 0.15 * predicted);
}

INSTANTIATE_TEST_SUITE_P(Bands, DriftBand,
                         ::testing::Values(BandCase{48000, 0.22}, BandCase{96000, 0.15},
                                           BandCase{192000, 0.11}, BandCase{384000, 0.08}));

TEST(NoiseSource, DrawsOncePerSample) {
  NoiseSource s;
  GeneratorState seed, reference;
  for (int n = 0; n < 5; ++n) {
    s.next(seed);
    reference.draw();
    EXPECT_EQ(seed.seed, reference.seed);
  }
}

// load replaces only the coefficients: all six state values survive, and 200000 selects the 384
// kHz set, checked through gain1.
TEST(NoiseSource, LoadingAnotherSetKeepsTheState) {
  NoiseSource s;
  GeneratorState seed;
  for (int n = 0; n < 1000; ++n) {
    s.next(seed);
  }
  const NoiseSource before = s;
  s.load(driftCoefficientsFor(200000.0));
  EXPECT_EQ(s.w1First, before.w1First);
  EXPECT_EQ(s.w2First, before.w2First);
  EXPECT_EQ(s.w1Second, before.w1Second);
  EXPECT_EQ(s.w2Second, before.w2Second);
  EXPECT_EQ(s.w1Third, before.w1Third);
  EXPECT_EQ(s.w2Third, before.w2Third);
  EXPECT_EQ(s.coefficients.gain1, 0.0005097454178837143);
}

TEST(NoiseSource, RunawayStateIsClearedFiniteStateKept) {
  GeneratorState seed;
  NoiseSource s;
  for (int n = 0; n < 1000; ++n) {
    s.next(seed);
  }
  const NoiseSource finite = s;
  s.clearRunawayState();
  // A byte compare of the whole object shows that clearing finite state changes nothing.
  EXPECT_EQ(std::memcmp(&s, &finite, sizeof s), 0);

  for (const double poison :
       {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
    // Feeding a NaN or -infinity through shape poisons the state, so the next output is not
    // finite.
    s.shape(poison);
    EXPECT_FALSE(std::isfinite(s.next(seed)));
    s.clearRunawayState();
    NoiseSource fresh;
    // After the clear, the source is byte-identical to a fresh one and, given a copy of the same
    // seed, produces the same outputs.
    EXPECT_EQ(std::memcmp(&s, &fresh, sizeof s), 0);
    GeneratorState twin = seed;
    for (int n = 0; n < 100; ++n) {
      ASSERT_EQ(s.next(seed), fresh.next(twin));
    }
  }
}

}  // namespace
}  // namespace kelvara
