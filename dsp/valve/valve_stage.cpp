#include "dsp/valve/valve_stage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

#include "dsp/filters/runaway_history.h"
#include "dsp/valve/exact_tanh.h"

namespace kelvara {
namespace {

// u = (x + drift·x²)·g through tanh, then bent so that positive excursions
// saturate at (c − 1)/(c + 1) and negative ones at −1.
[[gnu::always_inline]] inline double curve(double x, double drift, double driveGain,
                                           double asymmetry) {
  const double u = (x + (drift * x) * x) * driveGain;
  const double t = exactTanh(u);
  return ((asymmetry - 1.0) * t) / (t + asymmetry);
}

}  // namespace

ValveStage::ValveStage() : step(stepFor(2)), stereoStep(stereoStepFor(2)) {
  try {
    interpolator = std::make_unique<AntiAliasFilter>();
    decimator = std::make_unique<AntiAliasFilter>();
    bandLimiter = std::make_unique<BandLimitFilter>();
  } catch (...) {
    // Release in reverse order of creation before passing the failure on.
    decimator.reset();
    interpolator.reset();
    throw;
  }
}

ValveStage::~ValveStage() {
  interpolator.reset();
  decimator.reset();
  bandLimiter.reset();
}

void ValveStage::configure(std::int32_t newFactor, double newDriveGain, double newAsymmetry,
                           double /*sampleRate*/) {
  const AntiAliasCoefficients& inForce = antiAliasCoefficientsFor(factor);
  const AntiAliasCoefficients& set = antiAliasCoefficientsFor(newFactor);
  factor = newFactor;
  subSteps = effectiveFactor(newFactor);
  step = stepFor(subSteps);
  stereoStep = stereoStepFor(subSteps);
  asymmetry = newAsymmetry;
  driveGain = newDriveGain;
  interpolator->setCoefficients(set);
  decimator->setCoefficients(set);
  if (&set != &inForce) {
    interpolator->clearHistory();
    decimator->clearHistory();
  }
}

double ValveStage::shape(double x) const { return curve(x, drift, driveGain, asymmetry); }

double ValveStage::processAtHostRate(double x) {
  ++delayPosition;
  delayLine[delayPosition & 7u] = x;
  const double delayed = delayLine[(delayPosition + 4u) & 7u];
  return bandLimiter->process(shape(delayed));
}

template <std::int32_t N>
double ValveStage::processOversampled(double x) {
  AntiAliasFilter& up = *interpolator;
  AntiAliasFilter& down = *decimator;
  // Locals, so that the filters' stores cannot force these to be reloaded.
  const double g = driveGain;
  const double c = asymmetry;
  const double q = drift;

  const double scaled = N == 2 ? x + x : x * static_cast<double>(N);
  const double kept = down.process(curve(up.process(scaled), q, g, c));
  // Sub-steps 1 to N-1, unrolled, each with its own zero-input step.
  [&]<std::int32_t... K>(std::integer_sequence<std::int32_t, K...>) {
    (static_cast<void>(down.process(curve(up.processZeroAt<K + 1>(), q, g, c))), ...);
  }
  (std::make_integer_sequence<std::int32_t, N - 1>{});
  return bandLimiter->process(kept);
}

// Both stages' sub-steps in three passes: every interpolator step, then every
// curve, then every decimator step, each pass alternating between the stages.
// Every filter still takes exactly the steps of processOversampled in the same
// order, so the results are unchanged bit for bit. What changes is what the CPU
// can overlap: the interpolators' recursions no longer wait behind the curves,
// the 2N curves are independent of one another, and the two channels'
// recursions run side by side.
template <std::int32_t N>
StereoSample ValveStage::processOversampledStereo(ValveStage& first, double xFirst,
                                                  ValveStage& second, double xSecond) {
  AntiAliasFilter& upA = *first.interpolator;
  AntiAliasFilter& downA = *first.decimator;
  AntiAliasFilter& upB = *second.interpolator;
  AntiAliasFilter& downB = *second.decimator;
  const double gA = first.driveGain, cA = first.asymmetry, qA = first.drift;
  const double gB = second.driveGain, cB = second.asymmetry, qB = second.drift;
  const auto scaled = [](double x) { return N == 2 ? x + x : x * static_cast<double>(N); };

  // Sub-sample k of each stage: interpolated, then bent by the curve in place.
  double subA[N], subB[N];
  subA[0] = upA.process(scaled(xFirst));
  subB[0] = upB.process(scaled(xSecond));
  [&]<std::int32_t... K>(std::integer_sequence<std::int32_t, K...>) {
    ((subA[K + 1] = upA.processZeroAt<K + 1>(), subB[K + 1] = upB.processZeroAt<K + 1>()), ...);
  }
  (std::make_integer_sequence<std::int32_t, N - 1>{});

  for (std::int32_t k = 0; k < N; ++k) {
    subA[k] = curve(subA[k], qA, gA, cA);
    subB[k] = curve(subB[k], qB, gB, cB);
  }

  const double keptA = downA.process(subA[0]);
  const double keptB = downB.process(subB[0]);
  for (std::int32_t k = 1; k < N; ++k) {
    static_cast<void>(downA.process(subA[k]));
    static_cast<void>(downB.process(subB[k]));
  }
  return {first.bandLimiter->process(keptA), second.bandLimiter->process(keptB)};
}

namespace {

// Tables of the step functions for every effective factor, indexed by it.
template <typename Table, typename Make, std::int32_t... N>
constexpr Table stepTable(Make make, std::integer_sequence<std::int32_t, N...>) {
  Table table{};
  ((table[N] = make.template operator()<N>()), ...);
  return table;
}

}  // namespace

ValveStage::Step ValveStage::stepFor(std::int32_t n) {
  static constexpr auto kSteps = stepTable<std::array<Step, 33>>(
      []<std::int32_t N>() -> Step {
        if constexpr (N == 1)
          return &ValveStage::processAtHostRate;
        else if constexpr (effectiveFactor(N) == N)
          return &ValveStage::processOversampled<N>;
        else
          return nullptr;
      },
      std::make_integer_sequence<std::int32_t, 33>{});
  return kSteps[static_cast<std::size_t>(n)];
}

ValveStage::StereoStep ValveStage::stereoStepFor(std::int32_t n) {
  static constexpr auto kSteps = stepTable<std::array<StereoStep, 33>>(
      []<std::int32_t N>() -> StereoStep {
        if constexpr (N >= 2 && effectiveFactor(N) == N) {
          return &ValveStage::processOversampledStereo<N>;
        } else {
          return nullptr;
        }
      },
      std::make_integer_sequence<std::int32_t, 33>{});
  return kSteps[static_cast<std::size_t>(n)];
}

StereoSample ValveStage::processStereo(ValveStage& first, double xFirst, double driftFirst,
                                       ValveStage& second, double xSecond, double driftSecond) {
  if (first.subSteps == 1 || first.subSteps != second.subSteps || &first == &second) {
    const double outFirst = first.process(xFirst, driftFirst);
    return {outFirst, second.process(xSecond, driftSecond)};
  }
  first.drift = driftFirst;
  second.drift = driftSecond;
  return first.stereoStep(first, xFirst, second, xSecond);
}

double ValveStage::process(double x, double newDrift) {
  drift = newDrift;
  return (this->*step)(x);
}

void ValveStage::clearRunawayState() {
  if (!interpolator->hasBoundedState()) interpolator->clearHistory();
  if (!decimator->hasBoundedState()) decimator->clearHistory();
  if (!bandLimiter->hasBoundedState()) bandLimiter->clear();
  const auto finite = [](double v) { return withinReach(v); };
  if (!std::all_of(std::begin(delayLine), std::end(delayLine), finite)) {
    std::fill(std::begin(delayLine), std::end(delayLine), 0.0);
  }
}

}  // namespace kelvara
