/*
 * Runs one channel of the valve curve, at host rate or oversampled, through a member-function
 * pointer that configure picks from the effective factor and process calls once per host sample.
 * An oversampled step feeds the scaled sample and then zeros through the interpolator, shapes each
 * sub-sample, passes it to the decimator, and band-limits the first decimated value.
 */
#include "dsp/valve/valve_stage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

#include "dsp/filters/runaway_history.h"
#include "dsp/valve/valve_curve.h"

namespace kelvara {

// The initial step matches the default subSteps of 2, so process works before any configure call.
ValveStage::ValveStage() : step(stepFor(2)) {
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
  // Looked up before factor is overwritten, so that the set in force can be compared with the new
  // one by address: two factors that map to the same set object keep their histories.
  const AntiAliasCoefficients& inForce = antiAliasCoefficientsFor(factor);
  const AntiAliasCoefficients& set = antiAliasCoefficientsFor(newFactor);
  factor = newFactor;
  subSteps = effectiveFactor(newFactor);
  step = stepFor(subSteps);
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
  // (delayPosition + 4) mod 8 is the slot written four samples earlier; e.g. at position 5 the
  // sample goes to slot 5, and slot 1, written at position 1, is read.
  const double delayed = delayLine[(delayPosition + 4u) & 7u];
  return bandLimiter->process(shape(delayed));
}

template <std::int32_t N>
double ValveStage::processOversampled(double x) {
  AntiAliasSteps<double> up(*interpolator), down(*decimator);
  // Locals, so that the filters' stores cannot force these to be reloaded.
  const double g = driveGain;
  const double c = asymmetry;
  const double q = drift;

  // Scaling by N keeps the level after zero-stuffing; for N = 2, x + x gives exactly 2x.
  const double scaled = N == 2 ? x + x : x * static_cast<double>(N);
  // Only sub-step 0's decimated value is kept; the later ones advance the decimator and are
  // discarded.
  const double kept = down.process(curve(up.process(scaled), q, g, c));
  // Sub-steps 1 to N-1, unrolled, each with its own zero-input step.
  [&]<std::int32_t... K>(std::integer_sequence<std::int32_t, K...>) {
    (static_cast<void>(down.process(curve(up.template processZeroAt<K + 1>(), q, g, c))), ...);
  }
  (std::make_integer_sequence<std::int32_t, N - 1>{});
  up.store();
  down.store();
  return bandLimiter->process(kept);
}

// The factors above 8: sub-steps 1 to 7 unrolled as above, and from sub-step 8
// on, where every step is the same zero-input step, a loop.
double ValveStage::processOversampledLong(double x) {
  AntiAliasSteps<double> up(*interpolator), down(*decimator);
  const double g = driveGain;
  const double c = asymmetry;
  const double q = drift;

  const double kept = down.process(curve(up.process(x * static_cast<double>(subSteps)), q, g, c));
  [&]<std::int32_t... K>(std::integer_sequence<std::int32_t, K...>) {
    (static_cast<void>(down.process(curve(up.template processZeroAt<K + 1>(), q, g, c))), ...);
  }
  (std::make_integer_sequence<std::int32_t, 7>{});
  // From sub-step 8 on, the same processZeroAt<8> step serves every index; at subSteps 12 the loop
  // runs k = 8 to 11.
  for (std::int32_t k = 8; k < subSteps; ++k) {
    static_cast<void>(down.process(curve(up.template processZeroAt<8>(), q, g, c)));
  }
  up.store();
  down.store();
  return bandLimiter->process(kept);
}

namespace {

// The table of step functions for every effective factor, indexed by it.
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
        else if constexpr (N >= 2 && N <= 8)
          return &ValveStage::processOversampled<N>;
        else if constexpr (effectiveFactor(N) == N)
          return &ValveStage::processOversampledLong;
        else
          return nullptr;
      },
      std::make_integer_sequence<std::int32_t, 33>{});
  // n must lie in 0 to 32; entries that are not an effective factor hold null, so only effective
  // factors may be passed.
  return kSteps[static_cast<std::size_t>(n)];
}

double ValveStage::process(double x, double newDrift) {
  // Stored first because each step reads the member drift, not an argument.
  drift = newDrift;
  return (this->*step)(x);
}

void ValveStage::clearRunawayState() {
  if (!interpolator->hasBoundedState()) interpolator->clearHistory();
  if (!decimator->hasBoundedState()) decimator->clearHistory();
  if (!bandLimiter->hasBoundedState()) bandLimiter->clear();
  const auto finite = [](double v) { return withinReach(v); };
  // One value out of reach zeroes the whole line; delayPosition is left as it is.
  if (!std::all_of(std::begin(delayLine), std::end(delayLine), finite)) {
    std::fill(std::begin(delayLine), std::end(delayLine), 0.0);
  }
}

}  // namespace kelvara
