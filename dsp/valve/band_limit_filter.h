// Host-rate 6th-order elliptic low-pass on the valve stage's output: removes what
// the decimator lets through between 5/12 of the host rate and Nyquist.
#pragma once

#include <tuple>

#include "dsp/filters/runaway_history.h"
#include "dsp/simd/lanes.h"

namespace kelvara {

// Three cascaded second-order sections with constant coefficients; each
// section's numerator (1, B, 1) acts on the previous section's outputs and the
// last numerator at the output. 0.01 dB ripple up to 5/6 of Nyquist, at least
// 84 dB down from about 0.94 of Nyquist, all zeros on the unit circle, DC gain
// -0.01 dB.
namespace band_limit {
inline constexpr double G1 = 0.5644962558148104;
inline constexpr double A11 = 0.9837617547403897;
inline constexpr double A12 = 0.27524709424008587;
inline constexpr double B2 = 1.997209090834748;
inline constexpr double G2 = 0.759773289834765;
inline constexpr double A21 = 1.4002690269399802;
inline constexpr double A22 = 0.6235546188202473;
inline constexpr double B3 = 1.9799025396350096;
inline constexpr double G3 = 0.9051699895993739;
inline constexpr double A31 = 1.6979524940878037;
inline constexpr double A32 = 0.8899522124070957;
inline constexpr double B4 = 1.9637910533057965;
}  // namespace band_limit

// The sections' outputs w[n-1] ([0]) and w[n-2] ([1]), for one channel
// (Stored = double) or two side by side (StoredPair).
template <class Stored>
struct BandLimitHistory {
  Stored w1[2] = {};
  Stored w2[2] = {};
  Stored w3[2] = {};
  auto values() { return std::tie(w1[0], w1[1], w2[0], w2[1], w3[0], w3[1]); }
};

inline namespace KELVARA_ISA {

// One step in every lane of V.
template <class V>
[[gnu::always_inline]] inline V step(BandLimitHistory<StoredAs<V>>& h, V x) {
  using namespace band_limit;
  const auto c = [](double v) { return V(v); };
  const V w10 = h.w1[0], w11 = h.w1[1];
  const V w20 = h.w2[0], w21 = h.w2[1];
  const V w30 = h.w3[0], w31 = h.w3[1];
  const V s1 = c(G1) * x - c(A11) * w10 - c(A12) * w11;
  const V s2 = c(G2) * (s1 + c(B2) * w10 + w11) - c(A21) * w20 - c(A22) * w21;
  const V s3 = c(G3) * (s2 + c(B3) * w20 + w21) - c(A31) * w30 - c(A32) * w31;
  const V out = s3 + c(B4) * w30 + w31;
  h.w1[1] = stored(w10);
  h.w1[0] = stored(s1);
  h.w2[1] = stored(w20);
  h.w2[0] = stored(s2);
  h.w3[1] = stored(w30);
  h.w3[0] = stored(s3);
  return out;
}

// One channel.
class BandLimitFilter : public BandLimitHistory<double> {
 public:
  double process(double x) { return step(*this, x); }

  // Zeroes the state.
  void clear() { *this = BandLimitFilter{}; }

  // False if any state entry has run away (see runaway_history.h).
  bool hasBoundedState() const { return allWithinReach(w1[0], w1[1], w2[0], w2[1], w3[0], w3[1]); }

  bool operator==(const BandLimitFilter& other) const {
    return std::tie(w1[0], w1[1], w2[0], w2[1], w3[0], w3[1]) ==
           std::tie(other.w1[0], other.w1[1], other.w2[0], other.w2[1], other.w3[0], other.w3[1]);
  }
};

}  // namespace KELVARA_ISA
}  // namespace kelvara
