// tanh in double precision from +, -, *, / and bit patterns alone (plus fused
// multiply-add where it gives the same bits), so that its results do not
// depend on the C library or the CPU: within one unit in the
// last place of the correctly rounded value (about half a unit in practice),
// exactly odd, monotone, ±0 keeps its sign, ±inf gives ±1, NaN gives NaN.
//
// One function template serves the scalar and every vector width (lanes.h),
// so each lane of a vector result has the bits of the scalar result.
//
// Method, for a = |u| (at most 20: beyond, tanh rounds to 1) and x = 2a:
//   x = k·ln2 + r with |r| <= ln2/2, r kept as a pair rh + rl;
//   e^r - 1 = r + r²/2 + r³·P(r) as a pair (r² exact by Dekker's product or FMA,
//   P of degree 9, within 2^-52.8 of (e^r - 1 - r - r²/2)/r³, which puts its
//   error some 2^-58 below the result);
//   E = e^x - 1 = (2^k - 1) + 2^k·(e^r - 1) as a pair;
//   tanh a = E / (E + 2), the quotient corrected by its exact remainder.
// Every step short of the last is carried to well beyond double precision,
// so the one rounding that counts is the final addition. That also keeps the
// function monotone: where many inputs share one output (a above 1), the
// error left before that rounding is far smaller than the step between
// neighbouring inputs.
#pragma once

#include "dsp/simd/lanes.h"

namespace kelvara {
inline namespace KELVARA_ISA {
namespace exact_tanh_detail {

inline constexpr double kInvLn2 = 0x1.71547652b82fep+0;
inline constexpr double kLn2Hi = 0x1.62e42fefa38p-1;  // 42 bits: k·kLn2Hi is exact
inline constexpr double kLn2Lo = 0x1.ef35793c7673p-45;
inline constexpr double kRoundingShift = 0x1.8p52;  // adding it rounds to an integer
inline constexpr double kSplitter = 134217729.0;    // 2^27 + 1, Dekker's split
// Below 2^-28, tanh a rounds to a itself; the pair arithmetic would underflow.
inline constexpr double kTiny = 0x1p-28;
// Beyond 20, 1 - tanh a < 2^-57: the result is 1.
inline constexpr double kSaturated = 20.0;

// P(r) ≈ (e^r - 1 - r - r²/2)/r³ on |r| <= ln2/2, lowest power first: a
// Chebyshev fit of degree 9 (relative error below 2^-52.8), the leading
// coefficients being the Taylor ones 1/3!, 1/4!, ... to within rounding.
inline constexpr double kSeries[10] = {
    0x1.5555555555556p-3,  0x1.5555555555555p-5,  0x1.1111111110996p-7,  0x1.6c16c16c167d1p-10,
    0x1.a01a01a7da98dp-13, 0x1.a01a01a487dd6p-16, 0x1.71de0d573888bp-19, 0x1.27e4e1c2b899fp-22,
    0x1.af39789bfd689p-26, 0x1.1f6755b5ecab2p-29};

// The upper 26 bits of v (Dekker's split); v minus it is exact.
template <class V>
[[gnu::always_inline]] inline V upperHalf(V v) {
  const V t = v * broadcast(kSplitter, V{});
  return t - (t - v);
}

// c − a·b for an exact product a·b: rounded once either way.
template <class V>
[[gnu::always_inline]] inline V minusExactProduct(V c, V a, V b) {
#if defined(__FMA__)
  return subtractProduct(c, a, b);
#else
  return c - a * b;
#endif
}

// r·r − square exactly, square being r·r rounded: the one rounding error of
// a fused multiply-add, or Dekker's product (every step exact).
template <class V>
[[gnu::always_inline]] inline V squareErrorOf(V r, V square) {
#if defined(__FMA__)
  return multiplySubtract(r, r, square);
#else
  const V hi = upperHalf(r);
  const V lo = r - hi;
  return ((hi * hi - square) + (hi + hi) * lo) + lo * lo;
#endif
}

// e − q·d rounded once, for q of 26 bits within 2^-24 of e/d. Without FMA:
// d split into halves, so that q·dHi and q·dLo are exact, and e − q·dHi is
// too (the two lie within a factor of two); the last subtraction then rounds
// the exact e − q·d, as the fused operation does.
template <class V>
[[gnu::always_inline]] inline V remainderOf(V e, V q, V d) {
#if defined(__FMA__)
  return subtractProduct(e, q, d);
#else
  const V dHi = upperHalf(d);
  return (e - q * dHi) - q * (d - dHi);
#endif
}

}  // namespace exact_tanh_detail

template <class V>
[[gnu::always_inline]] inline V exactTanhOf(V u) {
  using namespace exact_tanh_detail;
  const auto c = [](double v) { return broadcast(v, V{}); };

  const V sign = signOf(u);
  const V a = lowerOf(c(kSaturated), absOf(u));  // NaN passes through
  const V x = a + a;

  // x = k·ln2 + (rh + rl).
  const V shifted = x * c(kInvLn2) + c(kRoundingShift);
  const V k = shifted - c(kRoundingShift);
  const V scale = twoToTheShifted(shifted);              // 2^k
  const V reduced = minusExactProduct(x, k, c(kLn2Hi));  // exact
  const V kLo = k * c(kLn2Lo);
  const V rh = reduced - kLo;
  const V back = rh - reduced;
  const V rl = (reduced - (rh - back)) - (kLo + back);

  // e^r - 1 = mh + ml: rh + rh²/2 + rh³·P(rh), plus rl·e^rh.
  const V square = rh * rh;
  const V squareError = squareErrorOf(rh, square);
  // P(rh) by Estrin's scheme: a shorter chain of dependent operations than
  // Horner's, so that the CPU can overlap neighbouring calls.
  const auto pair = [&](int j) { return c(kSeries[j]) + c(kSeries[j + 1]) * rh; };
  const V fourth = square * square;
  const V series =
      (pair(0) + pair(2) * square) + fourth * ((pair(4) + pair(6) * square) + fourth * pair(8));
  const V cubic = (square * rh) * series;
  const V halfSquare = square * c(0.5);
  const V small = (squareError * c(0.5) + cubic) + (rl + rh * rl);
  // Two fast two-sums, each adding a smaller term to a larger one.
  const V th = halfSquare + small;
  const V tl = small - (th - halfSquare);
  const V mh = rh + th;
  const V ml = (th - (mh - rh)) + tl;

  // E = e^x - 1 = (2^k - 1) + 2^k·(mh + ml) = eh + el; |2^k - 1| >= |2^k·mh|
  // (or 2^k - 1 = 0), so the fast two-sum is exact.
  const V lead = scale - c(1.0);
  const V scaledHead = scale * mh;
  const V eh = lead + scaledHead;
  const V el = (scaledHead - (eh - lead)) + scale * ml;

  // E + 2 = dh + dl (two-sum).
  const V dh = eh + c(2.0);
  const V bb = dh - eh;
  const V dl = ((eh - (dh - bb)) + (c(2.0) - bb)) + el;

  // E / (E + 2): a 26-bit quotient qh, whose products with the two halves of
  // dh are exact, and the remainder divided once more.
  const V inverse = c(1.0) / dh;
  const V qh = upperHalf(eh * inverse);
  const V remainder = (remainderOf(eh, qh, dh) + el) - qh * dl;
  const V magnitude = qh + remainder * inverse;

  return withSign(ifLess(a, c(kTiny), a, magnitude), sign);
}

inline double exactTanh(double u) { return exactTanhOf(u); }
inline Lanes2 exactTanh(Lanes2 u) { return exactTanhOf(u); }

}  // namespace KELVARA_ISA
}  // namespace kelvara
