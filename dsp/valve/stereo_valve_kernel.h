// The run functions of StereoValve, written once against the lane types and
// compiled once per instruction set (stereo_valve_runs_*.cpp and
// stereo_valve_{baseline,avx2,avx512}.cpp, dsp/CMakeLists.txt). The filters
// and the curve are the ones ValveStage runs; the arithmetic is lane-wise and
// identical in every set, so is every output bit.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "dsp/simd/lanes_for_pairs.h"
#include "dsp/valve/anti_alias_filter.h"
#include "dsp/valve/band_limit_filter.h"
#include "dsp/valve/stereo_valve.h"
#include "dsp/valve/valve_curve.h"
#if defined(__AVX2__)
#include "dsp/valve/anti_alias_twin.h"
#endif

namespace kelvara {
inline namespace KELVARA_ISA {
namespace stereo_valve_kernel {

using State = StereoValveState;
using AntiAlias = AntiAliasSteps<Lanes2>;

// The curve on P consecutive sub-samples' pairs (in, each a [left, right]
// pair), written to out in the same order: all 2·P lanes at once where the
// instruction set has lanes that wide, else in halves.
template <int P>
[[gnu::always_inline]] inline void curveOnPairs(const Lanes2* in, Lanes2 drift, double g, double c,
                                                double* out) {
  if constexpr (kHasPairLanes<P>) {
    using W = typename PairLanes<P>::Type;
    curve(joinPairs(in, W{}), repeatPair(drift, W{}), W(g), W(c)).store(out);
  } else {
    curveOnPairs<P / 2>(in, drift, g, c, out);
    curveOnPairs<P / 2>(in + P / 2, drift, g, c, out + P);
  }
}

// Sub-samples per call of curveOnPairs while the interpolator runs: as many
// as the widest lanes hold, and at least two.
inline constexpr std::int32_t kCurveGroup = kWidestPairs < 2 ? 2 : kWidestPairs;

// From sub-step 8 on, the interpolator's inputs in reach are all zero and
// every step is the same one (processZeroAt<8>), so the factors above 8 run
// those sub-steps in a loop over one small body, the factor a run-time value
// (stereo_valve_runs_long.cpp); the factors up to 8 are unrolled whole.
inline constexpr std::int32_t kUnrolledSubSteps = 8;
static_assert(kUnrolledSubSteps % kCurveGroup == 0, "the unrolled sub-steps end on a whole group");

// After sub-step K of a frame: the curves of the group of kCurveGroup
// sub-samples that ends there, if one does.
template <std::int32_t K>
[[gnu::always_inline]] inline void curvesOfGroupEndingAt(const Lanes2* in, Lanes2 drift, double g,
                                                         double c, double (*out)[2]) {
  if constexpr (K % kCurveGroup == kCurveGroup - 1) {
    curveOnPairs<kCurveGroup>(&in[K + 1 - kCurveGroup], drift, g, c, out[K + 1 - kCurveGroup]);
  }
}

// The curves of Count sub-samples from sub-sample First, in groups of the
// largest power of two that fits, then of the smaller ones.
template <std::int32_t First, std::int32_t Count>
[[gnu::always_inline]] inline void curvesOf(const Lanes2* in, Lanes2 drift, double g, double c,
                                            double (*out)[2]) {
  if constexpr (Count > 0) {
    constexpr auto kGroup = static_cast<std::int32_t>(std::bit_floor(static_cast<unsigned>(Count)));
    curveOnPairs<kGroup>(&in[First], drift, g, c, out[First]);
    curvesOf<First + kGroup, Count - kGroup>(in, drift, g, c, out);
  }
}

// After the last sub-step of a frame at factor N: the curves of the
// sub-samples left over after the last full group.
template <std::int32_t N>
[[gnu::always_inline]] inline void curvesLeftOver(const Lanes2* in, Lanes2 drift, double g,
                                                  double c, double (*out)[2]) {
  constexpr std::int32_t kLeft = N % kCurveGroup;
  curvesOf<N - kLeft, kLeft>(in, drift, g, c, out);
}

// Factor 1: the curve on the input four frames back, then the band limiter.
inline void runAtHostRate(State& state, const double* s, const double* drift, double* out,
                          std::int32_t n) {
  // Delayed inputs first, then all curves together, then the band limiter.
  for (std::int32_t i = 0; i < n; ++i) {
    ++state.delayPosition;
    state.delayLine[state.delayPosition & 7u] = stored(Lanes2::load(s + 2 * i));
    Lanes2(state.delayLine[(state.delayPosition + 4u) & 7u]).store(out + 2 * i);
  }
  // Two frames at a time: in one value where the lanes hold two pairs, else
  // in two side by side (Twice), whose instructions the CPU overlaps.
  constexpr int kPairs = 2;
  using W = std::conditional_t<kHasPairLanes<2>, PairLanes<2>::Type, Twice<Lanes2>>;
  std::int32_t i = 0;
  for (; i + kPairs <= n; i += kPairs) {
    curve(W::load(out + 2 * i), W::load(drift + 2 * i), W(state.driveGain), W(state.asymmetry))
        .store(out + 2 * i);
  }
  for (; i < n; ++i) {
    curve(Lanes2::load(out + 2 * i), Lanes2::load(drift + 2 * i), Lanes2(state.driveGain),
          Lanes2(state.asymmetry))
        .store(out + 2 * i);
  }
  // The band limiter's history in a local: in registers, its recursion waits
  // for no store and reload from one frame to the next.
  BandLimitHistory<StoredPair> band = state.bandLimiter;
  for (i = 0; i < n; ++i) step(band, Lanes2::load(out + 2 * i)).store(out + 2 * i);
  state.bandLimiter = band;
}

// One frame at factor N, as the SSE2 code runs it (AVX2 and wider code runs
// runInStages, below): the interpolator's N steps on frame i (when Up),
// interleaved with the decimator's N steps on frame i-1 (when Down), and the
// curves of frame i as soon as their inputs are there. Interleaving the
// instruction streams lets the CPU overlap the two filters' recursions and the
// curves' arithmetic; each filter still takes its steps in order. With
// Scaled, the input comes already multiplied by the factor.
template <std::int32_t N, bool Up, bool Down, bool Scaled = false>
struct Frame {
  AntiAlias& up;
  AntiAlias& down;
  double (*current)[2];         // N sub-samples' pairs
  const double (*previous)[2];  // N sub-samples' pairs
  Lanes2 x, drift;
  double g, c;
  Lanes2 kept, interpolated[N];  // written before they are read

  [[gnu::always_inline]] Frame(AntiAlias& upFilter, AntiAlias& downFilter,
                               double (*currentFrame)[2], const double (*previousFrame)[2],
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
  [[gnu::always_inline]] void subStep() {
    if constexpr (Up) {
      if constexpr (K == 0) {
        if constexpr (Scaled) {
          interpolated[0] = up.process(x);
        } else {
          interpolated[0] = up.process(N == 2 ? x + x : x * Lanes2(static_cast<double>(N)));
        }
      } else {
        interpolated[K] = up.template processZeroAt<K>();
      }
    }
    if constexpr (Down) {
      const Lanes2 d = down.process(Lanes2::load(previous[K]));
      if constexpr (K == 0) kept = d;
    }
    if constexpr (Up) curvesOfGroupEndingAt<K>(interpolated, drift, g, c, current);
  }

  template <std::int32_t... K>
  [[gnu::always_inline]] void subSteps(std::integer_sequence<std::int32_t, K...>) {
    (subStep<K>(), ...);
  }

  [[gnu::always_inline]] void run(BandLimitHistory<StoredPair>& band, double* out) {
    subSteps(std::make_integer_sequence<std::int32_t, N>{});
    if constexpr (Up) curvesLeftOver<N>(interpolated, drift, g, c, current);
    if constexpr (Down) step(band, kept).store(out);
  }
};

template <std::int32_t N, bool Up, bool Down>
[[gnu::always_inline]] inline void frame(AntiAlias& up, AntiAlias& down, double (&current)[N][2],
                                         const double (&previous)[N][2], Lanes2 x, Lanes2 drift,
                                         double g, double c, BandLimitHistory<StoredPair>& band,
                                         double* out) {
  Frame<N, Up, Down>(up, down, current, previous, x, drift, g, c).run(band, out);
}

#if defined(__AVX2__)
// The interpolator and the decimator as two filters of their own, for the
// steps of a run that take one of them only (see runInStages); the steps that
// take both take them as one, in AntiAliasTwin.
struct SeparateFilters {
  AntiAlias& up;
  AntiAlias& down;

  // AntiAliasTwin::step for the filters that Up and Down name; an output not
  // taken is 0.0.
  template <std::int32_t K, bool Up, bool Down>
  [[gnu::always_inline]] std::pair<Lanes2, Lanes2> step(Lanes2 upIn, Lanes2 downIn) {
    Lanes2 interpolated(0.0), decimated(0.0);
    if constexpr (Up && K == 0) {
      interpolated = up.process(upIn);
    } else if constexpr (Up) {
      interpolated = up.template processZeroAt<K>();
    }
    if constexpr (Down) decimated = down.process(downIn);
    return {interpolated, decimated};
  }
};

// Sub-step K (K >= 8 as 8) of a run's filters on sub-sample k: the
// interpolator's, with input upIn (0.0 but at sub-step 0), into raw[k] if Up;
// the decimator's on toDecimate[k] if Down, whose output it returns.
template <std::int32_t K, bool Up, bool Down, class Filters>
[[gnu::always_inline]] inline Lanes2 filterSubStep(Filters& filters, Lanes2 upIn, Lanes2* raw,
                                                   const double (*toDecimate)[2], std::int32_t k) {
  Lanes2 downIn(0.0);
  if constexpr (Down) downIn = Lanes2::load(toDecimate[k]);
  const auto [interpolated, decimated] =
      filters.template step<(K < 8 ? K : 8), Up, Down>(upIn, downIn);
  if constexpr (Up) raw[k] = interpolated;
  return decimated;
}

// Step t of a run in three stages on three frames: the interpolator's steps
// on frame t (Up), the curves of frame t-1's sub-samples (Curve), the
// decimator's steps on the curves of a frame before that and the band
// limiter (Down; runInStages says which frame). Nothing
// one stage computes in a step is used by another in the same step, so the
// CPU overlaps them, and no curve waits for the interpolator nor the
// decimator for a curve. Filters: SeparateFilters or AntiAliasTwin. With
// Scaled, the input comes already multiplied by the factor.
template <std::int32_t N, bool Up, bool Curve, bool Down, class Filters, bool Scaled = false>
struct Stages {
  Filters& filters;
  Lanes2* raw;                    // Up: frame t's interpolated sub-samples
  const Lanes2* uncurved;         // Curve: frame t-1's
  double (*curved)[2];            // Curve: their curves
  const double (*toDecimate)[2];  // Down: frame t-2's curves
  Lanes2 x, drift;                // frame t's input, frame t-1's drift
  double g, c;
  Lanes2 kept;  // written before it is read

  template <std::int32_t K>
  [[gnu::always_inline]] void subStep() {
    if constexpr (Up || Down) {
      Lanes2 in(0.0);
      if constexpr (Up && K == 0) {
        in = Scaled ? x : N == 2 ? x + x : x * Lanes2(static_cast<double>(N));
      }
      const Lanes2 d = filterSubStep<K, Up, Down>(filters, in, raw, toDecimate, K);
      if constexpr (Down && K == 0) kept = d;
    }
    if constexpr (Curve) curvesOfGroupEndingAt<K>(uncurved, drift, g, c, curved);
  }

  template <std::int32_t... K>
  [[gnu::always_inline]] void subSteps(std::integer_sequence<std::int32_t, K...>) {
    (subStep<K>(), ...);
  }

  [[gnu::always_inline]] void run(BandLimitHistory<StoredPair>& band, double* out) {
    subSteps(std::make_integer_sequence<std::int32_t, N>{});
    if constexpr (Curve) curvesLeftOver<N>(uncurved, drift, g, c, curved);
    if constexpr (Down) step(band, kept).store(out);
  }
};

// What one step of a run at factor N needs, for runInStages.
template <std::int32_t N>
struct FixedFactor {
  static constexpr std::int32_t kMaxFactor = N;

  template <bool Up, bool Curve, bool Down, class Filters>
  [[gnu::always_inline]] void stages(Filters& filters, Lanes2* raw, const Lanes2* uncurved,
                                     double (*curved)[2], const double (*toDecimate)[2], Lanes2 x,
                                     Lanes2 drift, double g, double c,
                                     BandLimitHistory<StoredPair>& band, double* out) const {
    Stages<N, Up, Curve, Down, Filters>{filters, raw,   uncurved, curved, toDecimate,
                                        x,       drift, g,        c,      Lanes2(0.0)}
        .run(band, out);
  }
};

// Steps from a frame's interpolation to its decimation. Its curves are taken
// in the step after the first; a step later still the decimator may wait for
// them. In the middle steps the decimator and the interpolator are one chain
// (AntiAliasTwin), so a wait there holds up the interpolator as well: with
// the decimation two steps after the interpolation, a curve's latency, longer
// than a step, paced the whole run. Three steps leave it two steps' time.
inline constexpr std::int32_t kDecimateDistance = 3;

// A run in steps t = 0 to n+kDecimateDistance-1: step t interpolates frame t,
// curves frame t-1 and decimates frame t-kDecimateDistance, as far as those
// frames exist; the steps that take every stage run as one loop.
template <class Steps>
void runInStages(State& state, const double* s, const double* drift, double* out, std::int32_t n,
                 const Steps& steps) {
  constexpr std::int32_t kMax = Steps::kMaxFactor;
  constexpr std::int32_t kD = kDecimateDistance;
  alignas(32) Lanes2 raw[2][kMax];
  alignas(32) double curved[kD][kMax][2];
  const double g = state.driveGain, c = state.asymmetry;
  BandLimitHistory<StoredPair> band = state.bandLimiter;  // in registers for the run
  const auto at = [&](std::int32_t i) { return Lanes2::load(s + 2 * i); };
  const auto driftAt = [&](std::int32_t i) { return Lanes2::load(drift + 2 * i); };
  const Lanes2 none(0.0);
  // Step t's buffers: frame t's sub-samples, frame t-1's, its curves, and the
  // curves of frame t-kD.
  const auto rawOf = [&](std::int32_t t) { return raw[t & 1]; };
  const auto curvedOf = [&](std::int32_t frame) { return curved[frame % kD]; };
  std::int32_t t = 0;
  {
    AntiAlias up(state.interpolator);
    SeparateFilters interpolator{up, up};
    steps.template stages<true, false, false>(interpolator, rawOf(0), nullptr, nullptr, nullptr,
                                              at(0), none, g, c, band, nullptr);
    for (t = 1; t < n && t < kD; ++t) {
      steps.template stages<true, true, false>(interpolator, rawOf(t), rawOf(t - 1),
                                               curvedOf(t - 1), nullptr, at(t), driftAt(t - 1), g,
                                               c, band, nullptr);
    }
    up.store();
  }
  if (n > kD) {
    AntiAliasTwin filters(state.interpolator, state.decimator);
    for (; t < n; ++t) {
      steps.template stages<true, true, true>(filters, rawOf(t), rawOf(t - 1), curvedOf(t - 1),
                                              curvedOf(t - kD), at(t), driftAt(t - 1), g, c, band,
                                              out + 2 * (t - kD));
    }
    filters.store();
  }
  {
    AntiAlias down(state.decimator);
    SeparateFilters decimator{down, down};
    // The last frame's curves, and the decimator's steps on the frames left.
    for (; t < n + kD; ++t) {
      if (t == n && t >= kD) {
        steps.template stages<false, true, true>(decimator, nullptr, rawOf(t - 1), curvedOf(t - 1),
                                                 curvedOf(t - kD), none, driftAt(t - 1), g, c, band,
                                                 out + 2 * (t - kD));
      } else if (t == n) {
        steps.template stages<false, true, false>(decimator, nullptr, rawOf(t - 1), curvedOf(t - 1),
                                                  nullptr, none, driftAt(t - 1), g, c, band,
                                                  nullptr);
      } else if (t >= kD) {
        steps.template stages<false, false, true>(decimator, nullptr, nullptr, nullptr,
                                                  curvedOf(t - kD), none, none, g, c, band,
                                                  out + 2 * (t - kD));
      }
    }
    down.store();
  }
  state.bandLimiter = band;
}
#endif

// The first frame of a run (the interpolator alone) and the last (the
// decimator alone) run once per call, each as a function of its own: the
// body the compiler optimises as one is the loop's, half the size it would be
// with them inlined around it, and the run files compile about a fifth
// faster. Each takes its filter's state from memory and puts it back, so the
// steps and their order are those of one body.
template <std::int32_t N>
[[gnu::noinline]] void firstFrame(State& state, double (&current)[N][2], Lanes2 x, Lanes2 drift) {
  AntiAlias up(state.interpolator);
  // With the decimator off, the frame touches neither the second filter nor
  // the band limiter nor the output.
  frame<N, true, false>(up, up, current, current, x, drift, state.driveGain, state.asymmetry,
                        state.bandLimiter, nullptr);
  up.store();
}

template <std::int32_t N>
[[gnu::noinline]] void lastFrame(State& state, double (&current)[N][2],
                                 const double (&previous)[N][2], double* out) {
  AntiAlias down(state.decimator);
  BandLimitHistory<StoredPair> band = state.bandLimiter;
  frame<N, false, true>(down, down, current, previous, Lanes2(0.0), Lanes2(0.0), state.driveGain,
                        state.asymmetry, band, out);
  down.store();
  state.bandLimiter = band;
}

template <std::int32_t N>
void runOversampled(State& state, const double* s, const double* drift, double* out,
                    std::int32_t n) {
  if (n <= 0) return;
#if defined(__AVX2__)
  runInStages(state, s, drift, out, n, FixedFactor<N>{});
#else
  // The edge frames work on a copy of the sub-samples: the address of the
  // run's own buffer never leaves this function, which leaves the compiler
  // free to optimise the loop's stores and loads (without the copy, the
  // SSE2 code at factor 32 is a quarter slower).
  alignas(32) double edge[N][2];
  alignas(32) double sub[2][N][2];
  firstFrame<N>(state, edge, Lanes2::load(s), Lanes2::load(drift));
  std::copy(&edge[0][0], &edge[0][0] + 2 * N, &sub[0][0][0]);
  {
    AntiAlias up(state.interpolator), down(state.decimator);
    const double g = state.driveGain, c = state.asymmetry;
    BandLimitHistory<StoredPair> band = state.bandLimiter;  // in registers for the run
    for (std::int32_t i = 1; i < n; ++i) {
      frame<N, true, true>(up, down, sub[i & 1], sub[(i - 1) & 1], Lanes2::load(s + 2 * i),
                           Lanes2::load(drift + 2 * i), g, c, band, out + 2 * (i - 1));
    }
    up.store();
    down.store();
    state.bandLimiter = band;
  }
  std::copy(&sub[(n - 1) & 1][0][0], &sub[(n - 1) & 1][0][0] + 2 * N, &edge[0][0]);
  lastFrame<N>(state, edge, edge, out + 2 * (n - 1));
#endif
}

// Each factor's runOversampled up to kUnrolledSubSteps is instantiated in one
// stereo_valve_runs_*.cpp file (`template Run runOversampled<N>;`); declared
// here, so that no other file compiles it again.
using Run = void(State&, const double*, const double*, double*, std::int32_t);
extern template Run runOversampled<2>;
extern template Run runOversampled<3>;
extern template Run runOversampled<4>;
extern template Run runOversampled<5>;
extern template Run runOversampled<6>;
extern template Run runOversampled<7>;
extern template Run runOversampled<8>;

// The factors above kUnrolledSubSteps (9 to 20 and 32).
void runOversampledLong(State& state, const double* s, const double* drift, double* out,
                        std::int32_t n, std::int32_t factor);

template <std::int32_t N>
void runLong(State& state, const double* s, const double* drift, double* out, std::int32_t n) {
  runOversampledLong(state, s, drift, out, n, N);
}

template <std::int32_t N>
constexpr StereoValveRun runOf() {
  if constexpr (N == 1) {
    return &runAtHostRate;
  } else if constexpr (N >= 2 && N <= kUnrolledSubSteps) {
    return &runOversampled<N>;
  } else if constexpr (effectiveFactor(N) == N) {
    return &runLong<N>;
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
