#include "dsp/math/portable_math.h"

#include <bit>
#include <cstdint>
#include <limits>

#include "dsp/math/exact_tanh.h"
#include "dsp/simd/lanes.h"

namespace kelvara {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kRoundingShift = 0x1.8p52;

constexpr double factorial(int n) { return n <= 1 ? 1.0 : n * factorial(n - 1); }

// e^(xh + xl) for a small correction xl.
double expOfPair(double xh, double xl) {
  using namespace exact_tanh_detail;
  if (xh != xh) return xh;
  if (xh < -708.0) return 0.0;
  if (xh > 709.7) return std::numeric_limits<double>::infinity();
  const double shifted = xh * kInvLn2 + kRoundingShift;
  const double k = shifted - kRoundingShift;
  const double scale = twoToTheShifted(shifted);  // 2^k, k from -1021 to 1024
  const double r = (xh - k * kLn2Hi) - k * kLn2Lo;
  // e^r - 1 = r + r²·(1/2 + r·P(r)), P as for tanh.
  const double square = r * r;
  const double fourth = square * square;
  const auto pair = [&](int j) { return kSeries[j] + kSeries[j + 1] * r; };
  const double series =
      (pair(0) + pair(2) * square) + fourth * ((pair(4) + pair(6) * square) + fourth * pair(8));
  const double m = r + square * (0.5 + r * series);
  // e^xl ≈ 1 + xl; 2^k·(1 + m)·(1 + xl) with the small terms summed first.
  const double tail = m + xl * (1.0 + m);
  // 2^1024 does not exist: halve the scale and double the result.
  if (k > 1023.0) return 2.0 * (scale * 0.5 + (scale * 0.5) * tail);
  return scale + scale * tail;
}

// pi/2 in three parts of 33, 33 and 53 bits: k·part is exact for |k| < 2^20.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// x = k·pi/2 + r, |r| <= pi/4 (a little more from rounding); quadrant = k mod 4.
bool reduce(double x, double& r, unsigned& quadrant) {
  if (!(x > -0x1p30 && x < 0x1p30)) return false;
  const double shifted = x * kTwoOverPi + kRoundingShift;
  const double k = shifted - kRoundingShift;
  quadrant = static_cast<unsigned>(std::bit_cast<std::uint64_t>(shifted)) & 3u;
  r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
  return true;
}

// Taylor series to r^17 and r^18: below 2^-60 of the result for |r| <= pi/4.
double sinOfReduced(double r) {
  const double w = r * r;
  double s = -1.0 / factorial(17);
  for (int n = 15; n >= 3; n -= 2) s = s * w + ((n / 2) % 2 ? -1.0 : 1.0) / factorial(n);
  return r + r * (w * s);
}

double cosOfReduced(double r) {
  const double w = r * r;
  double c = -1.0 / factorial(18);
  for (int n = 16; n >= 4; n -= 2) c = c * w + ((n / 2) % 2 ? -1.0 : 1.0) / factorial(n);
  return 1.0 - (0.5 * w - (w * w) * c);
}

}  // namespace

double portableExp(double x) { return expOfPair(x, 0.0); }

double portablePowTen(double y) {
  // y·ln10 to beyond double precision: the rounded product and its error.
  constexpr double kLn10 = 0x1.26bb1bbb55516p+1, kLn10Lo = -0x1.f48ad494ea3e9p-53;
  const double product = y * kLn10;
  const double hi = exact_tanh_detail::upperHalf(y), lo = y - hi;
  const double cHi = exact_tanh_detail::upperHalf(kLn10), cLo = kLn10 - cHi;
  const double error = ((hi * cHi - product) + hi * cLo + lo * cHi) + lo * cLo;
  return expOfPair(product, error + y * kLn10Lo);
}

double portableSin(double x) {
  double r;
  unsigned quadrant;
  if (!reduce(x, r, quadrant)) return kNaN;
  switch (quadrant) {
    case 0: return sinOfReduced(r);
    case 1: return cosOfReduced(r);
    case 2: return -sinOfReduced(r);
    default: return -cosOfReduced(r);
  }
}

double portableCos(double x) {
  double r;
  unsigned quadrant;
  if (!reduce(x, r, quadrant)) return kNaN;
  switch (quadrant) {
    case 0: return cosOfReduced(r);
    case 1: return -sinOfReduced(r);
    case 2: return -cosOfReduced(r);
    default: return sinOfReduced(r);
  }
}

double portableTan(double x) {
  double r;
  unsigned quadrant;
  if (!reduce(x, r, quadrant)) return kNaN;
  return quadrant % 2 == 0 ? sinOfReduced(r) / cosOfReduced(r) : -cosOfReduced(r) / sinOfReduced(r);
}

}  // namespace kelvara
