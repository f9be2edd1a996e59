#include "dsp/valve/band_limit_filter.h"

#include <cmath>

#include "dsp/filters/runaway_history.h"

namespace kelvara {
namespace {

// 0.01 dB ripple up to 5/6 of Nyquist, at least 84 dB down from about 0.94 of
// Nyquist, all zeros on the unit circle, DC gain -0.01 dB.
constexpr double G1 = 0.5644962558148104;
constexpr double A11 = 0.9837617547403897;
constexpr double A12 = 0.27524709424008587;
constexpr double B2 = 1.997209090834748;
constexpr double G2 = 0.759773289834765;
constexpr double A21 = 1.4002690269399802;
constexpr double A22 = 0.6235546188202473;
constexpr double B3 = 1.9799025396350096;
constexpr double G3 = 0.9051699895993739;
constexpr double A31 = 1.6979524940878037;
constexpr double A32 = 0.8899522124070957;
constexpr double B4 = 1.9637910533057965;

}  // namespace

double BandLimitFilter::process(double x) {
  const double s1 = G1 * x - A11 * w1[0] - A12 * w1[1];
  const double s2 = G2 * (s1 + B2 * w1[0] + w1[1]) - A21 * w2[0] - A22 * w2[1];
  const double s3 = G3 * (s2 + B3 * w2[0] + w2[1]) - A31 * w3[0] - A32 * w3[1];
  const double out = s3 + B4 * w3[0] + w3[1];
  w1[1] = w1[0];
  w1[0] = s1;
  w2[1] = w2[0];
  w2[0] = s2;
  w3[1] = w3[0];
  w3[0] = s3;
  return out;
}

void BandLimitFilter::clear() { *this = BandLimitFilter{}; }

bool BandLimitFilter::hasBoundedState() const {
  return allWithinReach(w1[0], w1[1], w2[0], w2[1], w3[0], w3[1]);
}

}  // namespace kelvara
