// StereoValve's oversampled runs for the factors above kUnrolledSubSteps (9 to
// 20 and 32), compiled once per instruction set (dsp/CMakeLists.txt). One body
// serves them all: sub-steps 0 to 7 as the smaller factors run them, the rest
// in a loop over groups of kCurveGroup sub-steps (with AVX2 and wider, in
// runInStages' three stages). Each filter takes the same steps in the same
// order as in an unrolled frame, so the bits are the same.
#include <cassert>

#include "dsp/valve/stereo_valve_kernel.h"

namespace kelvara {
inline namespace KELVARA_ISA {
namespace stereo_valve_kernel {
namespace {

constexpr std::int32_t kMax = 32;
constexpr std::int32_t kHead = kUnrolledSubSteps;
using SubSamples = double[kMax][2];

#if defined(__AVX2__)
template <bool Up, bool Down, class Filters, std::int32_t... J>
[[gnu::always_inline]] inline void zeroInputSteps(Filters& filters, Lanes2* raw,
                                                  const double (*toDecimate)[2], std::int32_t k,
                                                  std::integer_sequence<std::int32_t, J...>) {
  (static_cast<void>(filterSubStep<kHead, Up, Down>(filters, Lanes2(0.0), raw, toDecimate, k + J)),
   ...);
}

// What one step of a long run needs, for runInStages: sub-steps 0 to 7 as
// Stages takes them, the rest in a loop over groups.
struct LongFactor {
  static constexpr std::int32_t kMaxFactor = kMax;
  std::int32_t factor;

  // Sub-steps k to the factor's last: in groups of G as many as fit, then in
  // groups of half that size, and so on down to one.
  template <std::int32_t G, bool Up, bool Curve, bool Down, class Filters>
  [[gnu::always_inline]] void groupsFrom(Filters& filters, Lanes2* raw, const Lanes2* uncurved,
                                         double (*curved)[2], const double (*toDecimate)[2],
                                         Lanes2 drift, double g, double c, std::int32_t k) const {
    for (; k + G <= factor; k += G) {
      if constexpr (Up || Down) {
        zeroInputSteps<Up, Down>(filters, raw, toDecimate, k,
                                 std::make_integer_sequence<std::int32_t, G>{});
      }
      if constexpr (Curve) curveOnPairs<G>(uncurved + k, drift, g, c, curved[k]);
    }
    if constexpr (G > 1) {
      groupsFrom<G / 2, Up, Curve, Down>(filters, raw, uncurved, curved, toDecimate, drift, g, c,
                                         k);
    }
  }

  template <bool Up, bool Curve, bool Down, class Filters>
  [[gnu::always_inline]] void stages(Filters& filters, Lanes2* raw, const Lanes2* uncurved,
                                     double (*curved)[2], const double (*toDecimate)[2], Lanes2 x,
                                     Lanes2 drift, double g, double c,
                                     BandLimitHistory<StoredPair>& band, double* out) const {
    Stages<kHead, Up, Curve, Down, Filters, true> head{
        filters, raw, uncurved, curved,     toDecimate, x * Lanes2(static_cast<double>(factor)),
        drift,   g,   c,        Lanes2(0.0)};
    head.subSteps(std::make_integer_sequence<std::int32_t, kHead>{});
    groupsFrom<kCurveGroup, Up, Curve, Down>(filters, raw, uncurved, curved, toDecimate, drift, g,
                                             c, kHead);
    if constexpr (Down) step(band, head.kept).store(out);
  }
};
#else
template <std::int32_t... J>
[[gnu::always_inline]] inline void zeroSteps(AntiAlias& up, Lanes2* interpolated,
                                             std::integer_sequence<std::int32_t, J...>) {
  ((interpolated[J] = up.template processZeroAt<kHead>()), ...);
}

template <std::int32_t... J>
[[gnu::always_inline]] inline void inputSteps(AntiAlias& down, const double (*previous)[2],
                                              std::integer_sequence<std::int32_t, J...>) {
  (static_cast<void>(down.process(Lanes2::load(previous[J]))), ...);
}

// One frame at a factor above kHead; Up and Down as in Frame.
template <bool Up, bool Down>
[[gnu::always_inline]] inline void longFrame(AntiAlias& up, AntiAlias& down, SubSamples& current,
                                             const SubSamples& previous, std::int32_t factor,
                                             Lanes2 x, Lanes2 drift, double g, double c,
                                             BandLimitHistory<StoredPair>& band, double* out) {
  const Lanes2 scaled = x * Lanes2(static_cast<double>(factor));
  Frame<kHead, Up, Down, true> head(up, down, current, previous, scaled, drift, g, c);
  head.subSteps(std::make_integer_sequence<std::int32_t, kHead>{});
  constexpr auto kGroup = std::make_integer_sequence<std::int32_t, kCurveGroup>{};
  std::int32_t k = kHead;
  for (; k + kCurveGroup <= factor; k += kCurveGroup) {
    Lanes2 interpolated[kCurveGroup];
    if constexpr (Up) zeroSteps(up, interpolated, kGroup);
    if constexpr (Down) inputSteps(down, previous + k, kGroup);
    if constexpr (Up) curveOnPairs<kCurveGroup>(interpolated, drift, g, c, current[k]);
  }
  for (; k < factor; ++k) {
    if constexpr (Up) {
      const Lanes2 interpolated = up.template processZeroAt<kHead>();
      curveOnPairs<1>(&interpolated, drift, g, c, current[k]);
    }
    if constexpr (Down) static_cast<void>(down.process(Lanes2::load(previous[k])));
  }
  if constexpr (Down) step(band, head.kept).store(out);
}

// The first and last frames of a run, as firstFrame and lastFrame.
[[gnu::noinline]] void firstLongFrame(State& state, SubSamples& current, std::int32_t factor,
                                      Lanes2 x, Lanes2 drift) {
  AntiAlias up(state.interpolator);
  longFrame<true, false>(up, up, current, current, factor, x, drift, state.driveGain,
                         state.asymmetry, state.bandLimiter, nullptr);
  up.store();
}

[[gnu::noinline]] void lastLongFrame(State& state, SubSamples& current, const SubSamples& previous,
                                     std::int32_t factor, double* out) {
  AntiAlias down(state.decimator);
  BandLimitHistory<StoredPair> band = state.bandLimiter;
  longFrame<false, true>(down, down, current, previous, factor, Lanes2(0.0), Lanes2(0.0),
                         state.driveGain, state.asymmetry, band, out);
  down.store();
  state.bandLimiter = band;
}

#endif

}  // namespace

void runOversampledLong(State& state, const double* s, const double* drift, double* out,
                        std::int32_t n, std::int32_t factor) {
  assert(factor > kHead && factor <= kMax);
  if (n <= 0) return;
#if defined(__AVX2__)
  runInStages(state, s, drift, out, n, LongFactor{factor});
#else
  // As in runOversampled: the edge frames work on a copy of the sub-samples.
  alignas(32) SubSamples edge;
  alignas(32) SubSamples sub[2];
  firstLongFrame(state, edge, factor, Lanes2::load(s), Lanes2::load(drift));
  std::copy(&edge[0][0], &edge[0][0] + 2 * factor, &sub[0][0][0]);
  {
    AntiAlias up(state.interpolator), down(state.decimator);
    const double g = state.driveGain, c = state.asymmetry;
    BandLimitHistory<StoredPair> band = state.bandLimiter;
    for (std::int32_t i = 1; i < n; ++i) {
      longFrame<true, true>(up, down, sub[i & 1], sub[(i - 1) & 1], factor, Lanes2::load(s + 2 * i),
                            Lanes2::load(drift + 2 * i), g, c, band, out + 2 * (i - 1));
    }
    up.store();
    down.store();
    state.bandLimiter = band;
  }
  std::copy(&sub[(n - 1) & 1][0][0], &sub[(n - 1) & 1][0][0] + 2 * factor, &edge[0][0]);
  lastLongFrame(state, edge, edge, factor, out + 2 * (n - 1));
#endif
}

}  // namespace stereo_valve_kernel
}  // namespace KELVARA_ISA
}  // namespace kelvara
