// The interpolator and the decimator of StereoValve stepped together, in the
// four lanes [interpolator left, right, decimator left, right] of one AVX2
// value: one instruction where the two-lane filters take two. For a run, the
// two filters' histories are merged into one local copy with a shared
// position, and put back afterwards. Every lane computes what its own filter's
// step computes, in the same order; the interpolator's lanes leave out the
// input terms its zero sub-steps leave out (AntiAliasSteps::processZeroAt),
// so that even the sign of a zero result is the same.
#pragma once

#include <cstdint>
#include <utility>

#include "dsp/simd/lanes_for_pairs.h"
#include "dsp/valve/anti_alias_filter.h"

#if !defined(__AVX2__)
#error "anti_alias_twin.h needs a translation unit compiled with -mavx2"
#endif

namespace kelvara {
inline namespace KELVARA_ISA {

class AntiAliasTwin {
 public:
  using State = AntiAliasState<StoredPair>;

  AntiAliasTwin(State& interpolator, State& decimator) : up(interpolator), down(decimator) {
    for (int i = 0; i < 7; ++i) a[i] = join(Lanes2(up.feedback[i]), Lanes2(down.feedback[i]));
    for (int i = 0; i < 4; ++i) b[i] = join(Lanes2(up.numerator[i]), Lanes2(down.numerator[i]));
    for (std::uint32_t j = 0; j < 8; ++j) {
      const std::uint32_t slot = (kStart - j) & 7u;
      x[slot] = x[slot + 8] = join(Lanes2(up.xHistory[(up.position - j) & 7u]),
                                   Lanes2(down.xHistory[(down.position - j) & 7u]));
      y[slot] = y[slot + 8] = join(Lanes2(up.yHistory[(up.position - j) & 7u]),
                                   Lanes2(down.yHistory[(down.position - j) & 7u]));
    }
    newest = y[kStart];
  }

  // Puts both histories back, each filter's position advanced by the steps
  // taken.
  void store() {
    const std::uint32_t steps = position - kStart;
    up.position = (up.position + steps) & 7u;
    down.position = (down.position + steps) & 7u;
    for (std::uint32_t j = 0; j < 8; ++j) {
      const Lanes4 xj = x[(position - j) & 7u], yj = y[(position - j) & 7u];
      const std::uint32_t u = (up.position - j) & 7u, d = (down.position - j) & 7u;
      up.xHistory[u] = up.xHistory[u + 8] = stored(low(xj));
      up.yHistory[u] = up.yHistory[u + 8] = stored(low(yj));
      down.xHistory[d] = down.xHistory[d + 8] = stored(high(xj));
      down.yHistory[d] = down.yHistory[d + 8] = stored(high(yj));
    }
  }

  // One step of each filter at sub-step K (K >= 8 as 8): the interpolator's
  // with input upIn (0.0 unless K is 0), the decimator's with downIn. Returns
  // their outputs. (Up and Down, both true, give it the interface of the
  // kernels' SeparateFilters.)
  template <std::int32_t K, bool Up = true, bool Down = true>
  [[gnu::always_inline]] std::pair<Lanes2, Lanes2> step(Lanes2 upIn, Lanes2 downIn) {
    static_assert(K >= 0 && K <= 8);
    static_assert(Up && Down, "the twin steps both filters");
    position = (position + 1u) & 7u;
    x[position] = x[position + 8] = join(upIn, downIn);
    const Lanes4* xNewest = x + position + 8;
    const Lanes4* yNewest = y + position + 8;
    const auto xAt = [&](int j) { return xNewest[-j]; };
    const auto yAt = [&](int j) { return yNewest[-j]; };

    // Pair sums x[n-i] + x[n-7+i]; in a term the interpolator keeps whose
    // x[n-i] is one of its zero inputs, its lanes take x[n-7+i] alone.
    Lanes4 s[4] = {xAt(0) + xAt(7), xAt(6) + xAt(1), xAt(5) + xAt(2), xAt(4) + xAt(3)};
    for (int i = 0; i < 4 && i < K && i < 8 - K; ++i) s[i] = interpolatorFrom(xAt(7 - i), s[i]);
    const Lanes4 sum1 = b[0] * s[0];
    const Lanes4 sum2 = sum1 + b[1] * s[1];
    const Lanes4 sum3 = sum2 + b[2] * s[2];
    const Lanes4 sum4 = sum3 + b[3] * s[3];

    // The interpolator keeps the terms whose inputs are not all zero.
    Lanes4 out;
    if constexpr (K <= 4) {
      out = sum4 - a[0] * newest;
    } else if constexpr (K < 8) {
      const Lanes4 kept = K == 5 ? sum3 : K == 6 ? sum2 : sum1;
      out = interpolatorFrom(kept, sum4) - a[0] * newest;
    } else {
      const Lanes4 feedback = a[0] * newest;
      out = interpolatorFrom(-feedback, sum4 - feedback);
    }
    out = out - a[1] * yAt(2) - a[2] * yAt(3) - a[3] * yAt(4) - a[4] * yAt(5) - a[5] * yAt(6) -
          a[6] * yAt(7);
    y[position] = y[position + 8] = out;
    newest = out;
    return {low(out), high(out)};
  }

 private:
  static constexpr std::uint32_t kStart = 7;  // the shared position at the start

  static Lanes2 low(Lanes4 v) { return _mm256_castpd256_pd128(v.v); }
  static Lanes2 high(Lanes4 v) { return _mm256_extractf128_pd(v.v, 1); }
  // The interpolator's lanes of i, the decimator's of d.
  static Lanes4 interpolatorFrom(Lanes4 i, Lanes4 d) { return _mm256_blend_pd(d.v, i.v, 0x3); }

  State& up;
  State& down;
  Lanes4 a[7], b[4];
  Lanes4 x[16], y[16];  // slot i + 8 mirrors slot i
  std::uint32_t position = kStart;
  Lanes4 newest;  // y[n-1] before a step, y[n] after it
};

}  // namespace KELVARA_ISA
}  // namespace kelvara
