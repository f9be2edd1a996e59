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
#ifdef __AVX512F__
#include "dsp/simd/lanes_avx512.h"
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

// The curve on two sub-samples' pairs (a, b), written to out as a, b: four
// lanes at once with AVX2. The lanes are put together in registers: a wide
// load of narrow stores just made would stall the CPU.
[[gnu::always_inline]] inline void curvePair(Lanes2 a, Lanes2 b, Lanes2 drift, double g, double c,
                                             double* out) {
#ifdef __AVX2__
  const Lanes4 drift4 = _mm256_set_m128d(drift.v, drift.v);
  curve(Lanes4(_mm256_set_m128d(b.v, a.v)), drift4, Lanes4(g), Lanes4(c)).store(out);
#else
  curve(a, drift, Lanes2(g), Lanes2(c)).store(out);
  curve(b, drift, Lanes2(g), Lanes2(c)).store(out + 2);
#endif
}

// Sub-samples per call of curveGroup: four with AVX-512 (eight lanes), else two.
#ifdef __AVX512F__
inline constexpr std::int32_t kCurveGroup = 4;
#else
inline constexpr std::int32_t kCurveGroup = 2;
#endif

// The curve on kCurveGroup consecutive sub-samples' pairs.
[[gnu::always_inline]] inline void curveGroup(const Lanes2* in, Lanes2 drift, double g, double c,
                                              double* out) {
#ifdef __AVX512F__
  const __m512d lanes =
      _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_set_m128d(in[1].v, in[0].v)),
                         _mm256_set_m128d(in[3].v, in[2].v), 1);
  const __m256d drift4 = _mm256_set_m128d(drift.v, drift.v);
  const Lanes8 drift8 = _mm512_insertf64x4(_mm512_castpd256_pd512(drift4), drift4, 1);
  curve(Lanes8(lanes), drift8, Lanes8(g), Lanes8(c)).store(out);
#else
  curvePair(in[0], in[1], drift, g, c, out);
#endif
}

// One anti-alias step in both lanes; the sums of AntiAliasFilter, in its order.
// The position and the newest output stay in registers for a run (the newest
// output feeds the next step's first product, so a trip through memory would
// lengthen the recursion); store() writes them back.
struct AntiAlias {
  State::AntiAlias& f;
  std::uint32_t position;
  Lanes2 newest;
  // The newest slot's mirror: x(j) and y(j) lie j slots below it.
  const double (*xNewest)[2];
  const double (*yNewest)[2];

  explicit AntiAlias(State::AntiAlias& filter)
      : f(filter), position(filter.position), newest(Lanes2::load(filter.y[filter.position])) {}
  void store() { f.position = position; }

  Lanes2 x(std::uint32_t j) const { return Lanes2::load(xNewest[-static_cast<int>(j)]); }
  Lanes2 y(std::uint32_t j) const { return Lanes2::load(yNewest[-static_cast<int>(j)]); }
  Lanes2 a(int i) const { return Lanes2::load(f.feedback[i]); }
  Lanes2 b(int i) const { return Lanes2::load(f.numerator[i]); }

  [[gnu::always_inline]] Lanes2 finish(Lanes2 inputPart) {
    const Lanes2 out = inputPart - a(0) * newest - a(1) * y(2) - a(2) * y(3) - a(3) * y(4) -
                       a(4) * y(5) - a(5) * y(6) - a(6) * y(7);
    out.store(f.y[position]);
    out.store(f.y[position + 8]);
    newest = out;
    return out;
  }
  [[gnu::always_inline]] Lanes2 finishRecursiveOnly() {
    const Lanes2 out = -(a(0) * newest) - a(1) * y(2) - a(2) * y(3) - a(3) * y(4) - a(4) * y(5) -
                       a(5) * y(6) - a(6) * y(7);
    out.store(f.y[position]);
    out.store(f.y[position + 8]);
    newest = out;
    return out;
  }
  [[gnu::always_inline]] void advance(Lanes2 in) {
    position = (position + 1u) & 7u;
    in.store(f.x[position]);
    in.store(f.x[position + 8]);
    xNewest = f.x + position + 8;
    yNewest = f.y + position + 8;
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

// One frame at factor N: the interpolator's N steps on frame i (when Up),
// interleaved with the decimator's N steps on frame i-1 (when Down), and the
// curves of frame i as soon as their inputs are there. Interleaving the
// instruction streams lets the CPU overlap the two filters' recursions and the
// curves' arithmetic; each filter still takes its steps in order.
template <std::int32_t N, bool Up, bool Down>
struct Frame {
  AntiAlias& up;
  AntiAlias& down;
  double (&current)[N][2];
  const double (&previous)[N][2];
  Lanes2 x, drift;
  double g, c;
  Lanes2 kept, interpolated[N];  // written before they are read

  [[gnu::always_inline]] Frame(AntiAlias& upFilter, AntiAlias& downFilter,
                               double (&currentFrame)[N][2], const double (&previousFrame)[N][2],
                               Lanes2 input, Lanes2 driftPair, double gain, double asymmetry)
      : up(upFilter),
        down(downFilter),
        current(currentFrame),
        previous(previousFrame),
        x(input),
        drift(driftPair),
        g(gain),
        c(asymmetry) {}

  template <std::int32_t K>
  [[gnu::always_inline]] void step() {
    if constexpr (Up) {
      if constexpr (K == 0) {
        interpolated[0] = up.process(N == 2 ? x + x : x * Lanes2(static_cast<double>(N)));
      } else {
        interpolated[K] = up.template processZeroAt<K>();
      }
    }
    if constexpr (Down) {
      const Lanes2 d = down.process(Lanes2::load(previous[K]));
      if constexpr (K == 0) kept = d;
    }
    if constexpr (Up && K % kCurveGroup == kCurveGroup - 1) {
      curveGroup(&interpolated[K + 1 - kCurveGroup], drift, g, c, current[K + 1 - kCurveGroup]);
    }
  }

  template <std::int32_t... K>
  [[gnu::always_inline]] void steps(std::integer_sequence<std::int32_t, K...>) {
    (step<K>(), ...);
  }

  [[gnu::always_inline]] void run(double (&band)[6][2], double* out) {
    steps(std::make_integer_sequence<std::int32_t, N>{});
    // The sub-samples left over after the last full group.
    constexpr std::int32_t kLeft = N % kCurveGroup;
    if constexpr (Up && kLeft >= 2) {
      curvePair(interpolated[N - kLeft], interpolated[N - kLeft + 1], drift, g, c,
                current[N - kLeft]);
    }
    if constexpr (Up && kLeft % 2 == 1) {
      curve(interpolated[N - 1], drift, Lanes2(g), Lanes2(c)).store(current[N - 1]);
    }
    if constexpr (Down) bandLimit(band, kept).store(out);
  }
};

template <std::int32_t N, bool Up, bool Down>
[[gnu::always_inline]] inline void frame(AntiAlias& up, AntiAlias& down, double (&current)[N][2],
                                         const double (&previous)[N][2], Lanes2 x, Lanes2 drift,
                                         double g, double c, double (&band)[6][2], double* out) {
  Frame<N, Up, Down>(up, down, current, previous, x, drift, g, c).run(band, out);
}

template <std::int32_t N>
void runOversampled(State& state, const double* s, const double* drift, double* out,
                    std::int32_t n) {
  if (n <= 0) return;
  AntiAlias up(state.interpolator), down(state.decimator);
  const double g = state.driveGain, c = state.asymmetry;
  alignas(32) double sub[2][N][2];

  frame<N, true, false>(up, down, sub[0], sub[1], Lanes2::load(s), Lanes2::load(drift), g, c,
                        state.band, out);
  for (std::int32_t i = 1; i < n; ++i) {
    frame<N, true, true>(up, down, sub[i & 1], sub[(i - 1) & 1], Lanes2::load(s + 2 * i),
                         Lanes2::load(drift + 2 * i), g, c, state.band, out + 2 * (i - 1));
  }
  frame<N, false, true>(up, down, sub[n & 1], sub[(n - 1) & 1], Lanes2(0.0), Lanes2(0.0), g, c,
                        state.band, out + 2 * (n - 1));
  up.store();
  down.store();
}

// Each factor's runOversampled is instantiated in one stereo_valve_runs_*.cpp
// file (`template Run runOversampled<N>;`); declared here, so that no other
// file compiles it again.
using Run = void(State&, const double*, const double*, double*, std::int32_t);
extern template Run runOversampled<2>;
extern template Run runOversampled<3>;
extern template Run runOversampled<4>;
extern template Run runOversampled<5>;
extern template Run runOversampled<6>;
extern template Run runOversampled<7>;
extern template Run runOversampled<8>;
extern template Run runOversampled<9>;
extern template Run runOversampled<10>;
extern template Run runOversampled<11>;
extern template Run runOversampled<12>;
extern template Run runOversampled<13>;
extern template Run runOversampled<14>;
extern template Run runOversampled<15>;
extern template Run runOversampled<16>;
extern template Run runOversampled<17>;
extern template Run runOversampled<18>;
extern template Run runOversampled<19>;
extern template Run runOversampled<20>;
extern template Run runOversampled<32>;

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
