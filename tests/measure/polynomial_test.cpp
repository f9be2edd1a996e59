// The analyser on a plug-in with closed-form answers: y = x + a·x² + b·x³ at
// the host rate, delayed by the latency it reports. For x = A·cos:
//   DC a·A²/2, fundamental A + 3b·A³/4, H2 a·A²/2, H3 b·A³/4, nothing else;
// at 48 kHz the H3 of a 9 kHz tone (27 kHz) folds to 21 kHz, its H2 (18 kHz)
// stays below Nyquist.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "measure/aliasing.h"
#include "measure/frequency_response.h"
#include "measure/harmonics.h"
#include "measure/test_signals.h"
#include "measure/transfer_curve.h"
#include "tests/measure/measured_plugin.h"

namespace {

struct Coefficients {
  float a;
  float b;
};

double db(double x) { return 20.0 * std::log10(std::fabs(x)); }
double fromDbfs(double level) { return std::pow(10.0, level / 20.0); }

struct ClosedForm {
  double dc, fundamental, h2, h3;
  explicit ClosedForm(Coefficients c, double amplitude) {
    const double a = c.a, b = c.b, A = amplitude;
    dc = a * A * A / 2.0;
    fundamental = A + 3.0 * b * A * A * A / 4.0;
    h2 = a * A * A / 2.0;
    h3 = b * A * A * A / 4.0;
  }
};

class Polynomial : public testing::TestWithParam<Coefficients> {
 protected:
  Polynomial() : measured_(POLYNOMIAL_PLUGIN_PATH, {{"a", GetParam().a}, {"b", GetParam().b}}) {}
  MeasuredPlugin measured_;
};

TEST_P(Polynomial, HarmonicsMatchTheClosedForm) {
  const auto h = measure::measureHarmonics(measured_.probe(), 1000.0, -6.0);
  const ClosedForm expected(GetParam(), fromDbfs(-6.0));
  EXPECT_NEAR(h.fundamentalDbfs, db(expected.fundamental), 0.01);
  for (const measure::Harmonic& x : h.harmonics) {
    SCOPED_TRACE(x.order);
    ASSERT_TRUE(x.belowNyquist);
    EXPECT_NEAR(x.hz, h.toneHz * x.order, 1e-6);
    if (x.order == 2 && GetParam().a != 0.0f) {
      EXPECT_NEAR(x.levelDb, db(expected.h2 / expected.fundamental), 0.01);
    } else if (x.order == 3 && GetParam().b != 0.0f) {
      EXPECT_NEAR(x.levelDb, db(expected.h3 / expected.fundamental), 0.01);
    } else {
      EXPECT_LT(x.levelDb, -140.0);
    }
  }
  const double thd = std::hypot(expected.h2, expected.h3) / std::fabs(expected.fundamental);
  if (thd == 0.0) {
    EXPECT_LT(h.thdDb, -140.0);
    EXPECT_LT(h.thdNDb, -140.0);
    return;
  }
  EXPECT_NEAR(h.thdDb, db(thd), 0.01);
  // Nothing but these two harmonics and float rounding: THD+N is THD.
  EXPECT_NEAR(h.thdNDb, db(thd), 0.05);
}

TEST_P(Polynomial, DcIsHalfOfASquaredAmplitude) {
  std::size_t bin = 0;
  const measure::LineSpectrum s = measure::toneResponse(measured_.probe(), 1000.0, -6.0, bin);
  const ClosedForm expected(GetParam(), fromDbfs(-6.0));
  EXPECT_NEAR(s.amplitude(0), std::fabs(expected.dc), 1e-6);
}

TEST_P(Polynomial, TheThirdHarmonicOfNineKilohertzFoldsToTwentyOne) {
  const auto alias = measure::measureAliasing(measured_.probe(), 9000.0, -6.0);
  const ClosedForm expected(GetParam(), fromDbfs(-6.0));
  ASSERT_GE(alias.images.size(), 2u);
  const measure::FoldedHarmonic& h2 = alias.images[0];
  const measure::FoldedHarmonic& h3 = alias.images[1];
  EXPECT_FALSE(h2.folded);
  EXPECT_NEAR(h2.hz, 2.0 * alias.toneHz, 1e-6);
  EXPECT_TRUE(h3.folded);
  EXPECT_NEAR(h3.hz, 48000.0 - 3.0 * alias.toneHz, 1e-6);

  if (GetParam().b == 0.0f) {
    EXPECT_LT(alias.strongestDb, -140.0);
    return;
  }
  EXPECT_NEAR(alias.strongestHz, h3.hz, 1e-6);
  EXPECT_NEAR(alias.strongestDb, db(expected.h3 / expected.fundamental), 0.01);
  EXPECT_THAT(alias.explainedBy, testing::ElementsAre(3));
  if (GetParam().a != 0.0f) {
    EXPECT_NEAR(h2.levelDb, db(expected.h2 / expected.fundamental), 0.01);
  }
  EXPECT_LT(alias.noiseFloorDb, -150.0);
}

TEST_P(Polynomial, TransferCurveFollowsTheFundamentalAndTheStaticCurveThePolynomial) {
  const auto t = measure::measureTransferCurve(measured_.probe());
  ASSERT_EQ(t.levels.size(), 25u);  // −60 to +12 dBFS in 3 dB steps
  for (const measure::LevelPoint& p : t.levels) {
    SCOPED_TRACE(p.inDbfs);
    EXPECT_NEAR(p.outDbfs, db(ClosedForm(GetParam(), fromDbfs(p.inDbfs)).fundamental), 0.01);
  }
  const measure::StaticCurve& s = t.staticCurve;
  ASSERT_TRUE(s.memoryless) << "hysteresis " << s.hysteresis;
  EXPECT_NEAR(s.alignment, 0.0, 0.01);
  EXPECT_NEAR(s.amplitude, fromDbfs(12.0), 1e-9);
  ASSERT_GE(s.points.size(), 30u);
  EXPECT_NEAR(s.points.front().in, -s.amplitude, 1e-3);
  EXPECT_NEAR(s.points.back().in, s.amplitude, 1e-3);
  const double a = GetParam().a, b = GetParam().b, A = s.amplitude;
  // Outputs between samples 1/480 of a period apart are interpolated linearly.
  const double tolerance = 5e-4 * (A + std::fabs(a) * A * A + std::fabs(b) * A * A * A);
  for (const measure::StaticPoint& p : s.points) {
    SCOPED_TRACE(p.in);
    EXPECT_NEAR(p.out, p.in + a * p.in * p.in + b * p.in * p.in * p.in, tolerance);
  }
}

// Odd lines only: the x² term's products land between them, and at −40 dBFS
// the x³ term's are far below 0.01 dB.
TEST_P(Polynomial, ResponseIsFlatAndTheReportedLatencyIsRight) {
  const auto r = measure::measureFrequencyResponse(measured_.probe());
  EXPECT_EQ(r.lowHz, 20.0);
  EXPECT_EQ(r.highHz, 0.45 * 48000.0);
  ASSERT_FALSE(r.points.empty());
  EXPECT_NEAR(r.points.front().hz, 20.0, 1e-9);
  EXPECT_NEAR(r.points.back().hz, 21600.0, 1e-6);
  for (const measure::ResponsePoint& p : r.lineGains) {
    ASSERT_NEAR(p.gainDb, 0.0, 0.01) << p.hz << " Hz";
  }
  EXPECT_NEAR(r.residualDelay, 0.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Coefficients, Polynomial,
                         testing::Values(Coefficients{0.0f, 0.0f}, Coefficients{0.1f, 0.0f},
                                         Coefficients{0.0f, 0.05f}, Coefficients{0.2f, -0.1f},
                                         Coefficients{0.05f, 0.2f}));

}  // namespace
