/*
 * Checks BandLimitFilter's fixed response: constant input settles 0.01 dB down, the passband
 * ripples 0.01 dB up to 5/6 of Nyquist, -3 dB falls between 0.85 and 0.865 of Nyquist, and the
 * filter stops at least 84 dB from 0.94 of Nyquist. The fixture records 3000 impulse-response
 * samples once per test and evaluates their Fourier sum at any frequency.
 */
#include "dsp/valve/band_limit_filter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace kelvara {
namespace {

constexpr double kNyquist = std::numbers::pi;

// The response from the filter's own impulse response (it decays far below
// double precision within the length used).
class BandLimitResponse : public testing::Test {
 protected:
  void SetUp() override {
    BandLimitFilter filter;
    impulse.push_back(filter.process(1.0));
    for (int n = 1; n < 3000; ++n) impulse.push_back(filter.process(0.0));
  }

  // Gain in dB at w radians per sample.
  double gainDb(double w) const {
    std::complex<double> sum = 0.0;
    for (std::size_t n = 0; n < impulse.size(); ++n) {
      // At w = 0 every term's phase is zero, so the sum is just the impulse response's total, the
      // gain for constant input.
      sum += impulse[n] * std::polar(1.0, -w * static_cast<double>(n));
    }
    return 20.0 * std::log10(std::abs(sum));
  }

  std::vector<double> impulse;
};

TEST(BandLimitFilter, ConstantInputSettlesMinusOneHundredthOfADecibelDown) {
  BandLimitFilter filter;
  double out = 0.0;
  for (int n = 0; n < 2000; ++n) out = filter.process(0.25);
  // -0.01 dB is a factor of about 0.998849, so 0.25 settles near 0.249712.
  EXPECT_NEAR(out, 0.25 * std::pow(10.0, -0.01 / 20.0), 1e-9);
}

TEST_F(BandLimitResponse, RipplesAHundredthOfADecibelUpToFiveSixthsOfNyquist) {
  // Starting lowest at 0 and highest at -1 means the sweep must move both, so the response has to
  // touch 0 dB and -0.01 dB.
  double lowest = 0.0, highest = -1.0;
  for (int i = 0; i <= 1000; ++i) {
    const double g = gainDb(kNyquist * (5.0 / 6.0) * i / 1000);
    lowest = std::min(lowest, g);
    highest = std::max(highest, g);
  }
  EXPECT_NEAR(highest, 0.0, 1e-4);
  EXPECT_NEAR(lowest, -0.01, 1e-4);
  EXPECT_GT(gainDb(0.85 * kNyquist), -3.0);  // -3 dB near 0.86 of Nyquist
  EXPECT_LT(gainDb(0.865 * kNyquist), -3.0);
}

TEST_F(BandLimitResponse, StopsEightyFourDecibelsFromNearNyquist) {
  for (int i = 0; i <= 1000; ++i) {
    // The sweep covers 0.94 to 1.0 of Nyquist; the 1e-6 allowance absorbs round-off at the bound.
    const double w = kNyquist * (0.94 + 0.06 * i / 1000);
    ASSERT_LE(gainDb(w), -84.0 + 1e-6) << "at " << w / kNyquist << " of Nyquist";
  }
}

}  // namespace
}  // namespace kelvara
