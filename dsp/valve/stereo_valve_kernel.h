// The run functions of StereoValve, written once and compiled once per
// instruction set (stereo_valve_baseline.cpp, stereo_valve_avx2.cpp). The
// arithmetic is lane-wise and identical in both, so is every output bit.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "dsp/simd/lanes.h"
#include "dsp/valve/exact_tanh.h"
#include "dsp/valve/stereo_valve.h"
#ifdef __AVX2__
#include "dsp/simd/lanes_avx2.h"
#endif

namespace kelvara {
inline namespace KELVARA_ISA {
namespace stereo_valve_kernel {

using State = StereoValveState;

// u = (x + drift·x²)·g through tanh, bent by the asymmetry: ValveStage's curve.
template <class V>
[[gnu::always_inline]] inline V curve(V x, V drift, V g, V c) {
  const V u = (x + (drift * x) * x) * g;
  const V t = exactTanhOf(u);
  return ((c - broadcast(1.0, V{})) * t) / (t + c);
}

// The curve over `count` consecutive pairs, all with the same drift pair.
[[gnu::always_inline]] inline void curves(double* v, std::int32_t count, Lanes2 drift, double g,
                                          double c) {
  std::int32_t k = 0;
#ifdef __AVX2__
  const Lanes4 drift4 = _mm256_set_m128d(drift.v, drift.v);
  for (; k + 2 <= count; k += 2) {
    curve(Lanes4::load(v + 2 * k), drift4, Lanes4(g), Lanes4(c)).store(v + 2 * k);
  }
#endif
  for (; k < count; ++k) {
    curve(Lanes2::load(v + 2 * k), drift, Lanes2(g), Lanes2(c)).store(v + 2 * k);
  }
}

// One anti-alias step in both lanes; the sums of AntiAliasFilter, in its order.
struct AntiAlias {
  State::AntiAlias& f;

  Lanes2 x(std::uint32_t j) const { return Lanes2::load(f.x[(f.position - j) & 7u]); }
  Lanes2 y(std::uint32_t j) const { return Lanes2::load(f.y[(f.position - j) & 7u]); }
  Lanes2 a(int i) const { return Lanes2(f.feedback[i]); }
  Lanes2 b(int i) const { return Lanes2(f.numerator[i]); }

  [[gnu::always_inline]] Lanes2 finish(Lanes2 inputPart) {
    const Lanes2 out = inputPart - a(0) * y(1) - a(1) * y(2) - a(2) * y(3) - a(3) * y(4) -
                       a(4) * y(5) - a(5) * y(6) - a(6) * y(7);
    out.store(f.y[f.position]);
    return out;
  }
  [[gnu::always_inline]] Lanes2 finishRecursiveOnly() {
    const Lanes2 out = -(a(0) * y(1)) - a(1) * y(2) - a(2) * y(3) - a(3) * y(4) - a(4) * y(5) -
                       a(5) * y(6) - a(6) * y(7);
    out.store(f.y[f.position]);
    return out;
  }
  [[gnu::always_inline]] void advance(Lanes2 in) {
    f.position = (f.position + 1u) & 7u;
    in.store(f.x[f.position]);
  }

  [[gnu::always_inline]] Lanes2 process(Lanes2 in) {
    advance(in);
    return finish(b(0) * (x(0) + x(7)) + b(1) * (x(6) + x(1)) + b(2) * (x(5) + x(2)) +
                  b(3) * (x(4) + x(3)));
  }

  template <std::int32_t K>
  [[gnu::always_inline]] Lanes2 processZeroAt() {
    advance(Lanes2(0.0));
    if constexpr (K == 1) {
      return finish(b(0) * x(7) + b(1) * (x(6) + x(1)) + b(2) * (x(5) + x(2)) +
                    b(3) * (x(4) + x(3)));
    } else if constexpr (K == 2) {
      return finish(b(0) * x(7) + b(1) * x(6) + b(2) * (x(5) + x(2)) + b(3) * (x(4) + x(3)));
    } else if constexpr (K == 3) {
      return finish(b(0) * x(7) + b(1) * x(6) + b(2) * x(5) + b(3) * (x(4) + x(3)));
    } else if constexpr (K == 4) {
      return finish(b(0) * x(7) + b(1) * x(6) + b(2) * x(5) + b(3) * x(4));
    } else if constexpr (K == 5) {
      return finish(b(0) * x(7) + b(1) * x(6) + b(2) * x(5));
    } else if constexpr (K == 6) {
      return finish(b(0) * x(7) + b(1) * x(6));
    } else if constexpr (K == 7) {
      return finish(b(0) * x(7));
    } else {
      return finishRecursiveOnly();
    }
  }
};

// BandLimitFilter::process in both lanes.
[[gnu::always_inline]] inline Lanes2 bandLimit(double (&w)[6][2], Lanes2 x) {
  constexpr double G1 = 0.5644962558148104, A11 = 0.9837617547403897, A12 = 0.27524709424008587;
  constexpr double B2 = 1.997209090834748, G2 = 0.759773289834765, A21 = 1.4002690269399802;
  constexpr double A22 = 0.6235546188202473, B3 = 1.9799025396350096, G3 = 0.9051699895993739;
  constexpr double A31 = 1.6979524940878037, A32 = 0.8899522124070957, B4 = 1.9637910533057965;
  const auto c = [](double v) { return Lanes2(v); };
  const Lanes2 w10 = Lanes2::load(w[0]), w11 = Lanes2::load(w[1]);
  const Lanes2 w20 = Lanes2::load(w[2]), w21 = Lanes2::load(w[3]);
  const Lanes2 w30 = Lanes2::load(w[4]), w31 = Lanes2::load(w[5]);
  const Lanes2 s1 = c(G1) * x - c(A11) * w10 - c(A12) * w11;
  const Lanes2 s2 = c(G2) * (s1 + c(B2) * w10 + w11) - c(A21) * w20 - c(A22) * w21;
  const Lanes2 s3 = c(G3) * (s2 + c(B3) * w20 + w21) - c(A31) * w30 - c(A32) * w31;
  const Lanes2 out = s3 + c(B4) * w30 + w31;
  w10.store(w[1]);
  s1.store(w[0]);
  w20.store(w[3]);
  s2.store(w[2]);
  w30.store(w[5]);
  s3.store(w[4]);
  return out;
}

// Factor 1: the curve on the input four frames back, then the band limiter.
inline void runAtHostRate(State& state, const double* s, const double* drift, double* out,
                          std::int32_t n) {
  // Delayed inputs first, then all curves together, then the band limiter.
  for (std::int32_t i = 0; i < n; ++i) {
    ++state.delayPosition;
    Lanes2::load(s + 2 * i).store(state.delayLine[state.delayPosition & 7u]);
    Lanes2::load(state.delayLine[(state.delayPosition + 4u) & 7u]).store(out + 2 * i);
  }
  std::int32_t i = 0;
#ifdef __AVX2__
  for (; i + 2 <= n; i += 2) {
    curve(Lanes4::load(out + 2 * i), Lanes4::load(drift + 2 * i), Lanes4(state.driveGain),
          Lanes4(state.asymmetry))
        .store(out + 2 * i);
  }
#endif
  for (; i < n; ++i) {
    curve(Lanes2::load(out + 2 * i), Lanes2::load(drift + 2 * i), Lanes2(state.driveGain),
          Lanes2(state.asymmetry))
        .store(out + 2 * i);
  }
  for (i = 0; i < n; ++i) bandLimit(state.band, Lanes2::load(out + 2 * i)).store(out + 2 * i);
}

// Factor N: per frame N interpolator steps, N curves, N decimator steps. The
// decimator trails the interpolator by one frame, so that the CPU overlaps the
// two filters' recursions and the curves' arithmetic; each filter still takes
// its steps in order.
template <std::int32_t N>
void runOversampled(State& state, const double* s, const double* drift, double* out,
                    std::int32_t n) {
  AntiAlias up{state.interpolator}, down{state.decimator};
  const double g = state.driveGain, c = state.asymmetry;
  alignas(32) double sub[2][N][2];

  for (std::int32_t i = 0; i <= n; ++i) {
    if (i < n) {
      double(&frame)[N][2] = sub[i & 1];
      const Lanes2 x = Lanes2::load(s + 2 * i);
      const Lanes2 scaled = N == 2 ? x + x : x * Lanes2(static_cast<double>(N));
      up.process(scaled).store(frame[0]);
      [&]<std::int32_t... K>(std::integer_sequence<std::int32_t, K...>) {
        (up.template processZeroAt<K + 1>().store(frame[K + 1]), ...);
      }
      (std::make_integer_sequence<std::int32_t, N - 1>{});
      curves(&frame[0][0], N, Lanes2::load(drift + 2 * i), g, c);
    }
    if (i >= 1) {
      double(&frame)[N][2] = sub[(i - 1) & 1];
      const Lanes2 kept = down.process(Lanes2::load(frame[0]));
      for (std::int32_t k = 1; k < N; ++k) static_cast<void>(down.process(Lanes2::load(frame[k])));
      bandLimit(state.band, kept).store(out + 2 * (i - 1));
    }
  }
}

template <std::int32_t N>
constexpr StereoValveRun runOf() {
  if constexpr (N == 1) {
    return &runAtHostRate;
  } else if constexpr (N >= 2 && effectiveFactor(N) == N) {
    return &runOversampled<N>;
  } else {
    return nullptr;
  }
}

inline StereoValveRun runFor(std::int32_t factor) {
  static constexpr auto kRuns = []<std::int32_t... N>(std::integer_sequence<std::int32_t, N...>) {
    return std::array<StereoValveRun, 33>{runOf<N>()...};
  }
  (std::make_integer_sequence<std::int32_t, 33>{});
  return kRuns[static_cast<std::size_t>(effectiveFactor(factor))];
}

}  // namespace stereo_valve_kernel
}  // namespace KELVARA_ISA
}  // namespace kelvara
