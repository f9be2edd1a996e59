// The analyser's building blocks against signals made here: what a spectrum
// reads from a known sine, how deep the window reaches, where harmonics fold.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "measure/aliasing.h"
#include "measure/dft.h"
#include "measure/line_spectrum.h"
#include "measure/test_signals.h"

namespace {

constexpr std::size_t kFrame = 65536;
constexpr double kAnalysisRate = 48000.0;

std::vector<double> sine(double amplitude, double cyclesPerFrame, double phase = 0.3) {
  std::vector<double> x(kFrame);
  for (std::size_t n = 0; n < kFrame; ++n) {
    x[n] = amplitude * std::cos(2.0 * std::numbers::pi * cyclesPerFrame * static_cast<double>(n) /
                                    static_cast<double>(kFrame) +
                                phase);
  }
  return x;
}

TEST(LineSpectrum, ReadsTheAmplitudeOfABinCentredSine) {
  struct Case {
    std::size_t bin;
    double amplitude;
  };
  for (const Case c : {Case{27, 0.01}, Case{1365, 0.5}, Case{12289, 1.0}, Case{32700, 2.0}}) {
    SCOPED_TRACE(c.bin);
    const measure::LineSpectrum s(sine(c.amplitude, static_cast<double>(c.bin)), kAnalysisRate);
    EXPECT_NEAR(s.amplitude(c.bin), c.amplitude, 1e-9 * c.amplitude);
    EXPECT_NEAR(s.lineAmplitude(c.bin), c.amplitude, 1e-9 * c.amplitude);
    EXPECT_NEAR(s.rmsInBins(c.bin - 10, c.bin + 10), c.amplitude / std::sqrt(2.0),
                1e-9 * c.amplitude);
    EXPECT_DOUBLE_EQ(s.hz(c.bin), static_cast<double>(c.bin) * kAnalysisRate / kFrame);
  }
}

// The worst case for leakage is a tone halfway between two bins: beyond its
// main lobe the 7-term Blackman–Harris window keeps it below −170 dB.
TEST(LineSpectrum, LeakageStaysBelowMinus170DbOutsideTheMainLobe) {
  const double tone = 5000.5;
  const measure::LineSpectrum s(sine(1.0, tone), kAnalysisRate);
  double worst = -400.0;
  for (std::size_t k = 0; k < s.bins(); ++k) {
    if (std::fabs(static_cast<double>(k) - tone) < 8.0) continue;
    worst = std::max(worst, measure::amplitudeToDb(s.amplitude(k)));
  }
  EXPECT_LT(worst, -170.0);
  // Half a bin off centre, the peak bins still read within 0.1 dB.
  EXPECT_NEAR(measure::amplitudeToDb(s.lineAmplitude(5000)), 0.0, 0.1);
}

// Folding in hertz: a harmonic at f lands at |f − rate·round(f/rate)|.
TEST(FoldedBin, LandsWhereTheHarmonicFoldsAboutNyquist) {
  for (double target : {1000.0, 5000.0, 9000.0, 17000.0}) {
    const std::size_t bin = measure::oddBinNear(target, kFrame, kAnalysisRate);
    const double f0 = static_cast<double>(bin) * kAnalysisRate / kFrame;
    for (int order = 2; order <= 40; ++order) {
      SCOPED_TRACE(testing::Message() << target << " Hz, H" << order);
      const double f = f0 * order;
      const double folded = std::fabs(f - kAnalysisRate * std::round(f / kAnalysisRate));
      EXPECT_NEAR(
          static_cast<double>(measure::foldedBin(bin, order, kFrame)) * kAnalysisRate / kFrame,
          folded, 1e-6);
    }
  }
  // 27 kHz, the third harmonic of 9 kHz, folds to 21 kHz at 48 kHz.
  const std::size_t bin = measure::oddBinNear(9000.0, kFrame, kAnalysisRate);
  EXPECT_NEAR(static_cast<double>(measure::foldedBin(bin, 3, kFrame)) * kAnalysisRate / kFrame,
              21000.0, 3.0);
}

TEST(OddBinNear, IsTheNearestOddBin) {
  for (double hz : {20.0, 999.0, 1000.0, 5000.0, 9000.0, 23999.0}) {
    SCOPED_TRACE(hz);
    const std::size_t bin = measure::oddBinNear(hz, kFrame, kAnalysisRate);
    EXPECT_EQ(bin % 2, 1u);
    EXPECT_LE(std::fabs(static_cast<double>(bin) - hz * kFrame / kAnalysisRate), 1.0);
  }
}

TEST(Multitone, HasTheRmsAskedForAndEqualLines) {
  const std::vector<std::size_t> bins = {27, 29, 31, 101, 1001, 20001, 29491};
  const double rms = 0.01 / std::sqrt(2.0);
  const std::vector<float> period = measure::multitonePeriod(bins, kFrame, rms);
  double sum = 0.0;
  for (float x : period) sum += static_cast<double>(x) * x;
  EXPECT_NEAR(std::sqrt(sum / kFrame), rms, 1e-6 * rms);

  const std::vector<double> samples(period.begin(), period.end());
  const std::vector<std::complex<double>> x = measure::realDft(samples);
  const double line = std::abs(x[bins.front()]);
  for (std::size_t k = 0; k < x.size(); ++k) {
    const bool excited = std::find(bins.begin(), bins.end(), k) != bins.end();
    EXPECT_NEAR(std::abs(x[k]), excited ? line : 0.0, 1e-5 * line) << "bin " << k;
  }
}

}  // namespace
