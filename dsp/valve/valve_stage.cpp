#include "dsp/valve/valve_stage.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "dsp/filters/runaway_history.h"

namespace kelvara {
namespace {

// u = (x + drift·x²)·g through tanh, then bent so that positive excursions
// saturate at (c − 1)/(c + 1) and negative ones at −1.
[[gnu::always_inline]] inline double curve(double x, double drift, double driveGain,
                                           double asymmetry) {
  const double u = (x + (drift * x) * x) * driveGain;
  const double t = std::tanh(u);
  return ((asymmetry - 1.0) * t) / (t + asymmetry);
}

}  // namespace

ValveStage::ValveStage() {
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
  }(std::make_integer_sequence<std::int32_t, N - 1>{});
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
  }(std::make_integer_sequence<std::int32_t, N - 1>{});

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

std::int32_t ValveStage::subStepsFor(std::int32_t factor) {
  return factor == 1 || (factor >= 2 && factor <= 20) || factor == 32 ? factor : 2;
}

StereoSample ValveStage::processStereo(ValveStage& first, double xFirst, double driftFirst,
                                       ValveStage& second, double xSecond, double driftSecond) {
  const std::int32_t n = subStepsFor(first.factor);
  if (n == 1 || n != subStepsFor(second.factor) || &first == &second) {
    const double outFirst = first.process(xFirst, driftFirst);
    return {outFirst, second.process(xSecond, driftSecond)};
  }
  first.drift = driftFirst;
  second.drift = driftSecond;
  switch (n) {
    case 3: return processOversampledStereo<3>(first, xFirst, second, xSecond);
    case 4: return processOversampledStereo<4>(first, xFirst, second, xSecond);
    case 5: return processOversampledStereo<5>(first, xFirst, second, xSecond);
    case 6: return processOversampledStereo<6>(first, xFirst, second, xSecond);
    case 7: return processOversampledStereo<7>(first, xFirst, second, xSecond);
    case 8: return processOversampledStereo<8>(first, xFirst, second, xSecond);
    case 9: return processOversampledStereo<9>(first, xFirst, second, xSecond);
    case 10: return processOversampledStereo<10>(first, xFirst, second, xSecond);
    case 11: return processOversampledStereo<11>(first, xFirst, second, xSecond);
    case 12: return processOversampledStereo<12>(first, xFirst, second, xSecond);
    case 13: return processOversampledStereo<13>(first, xFirst, second, xSecond);
    case 14: return processOversampledStereo<14>(first, xFirst, second, xSecond);
    case 15: return processOversampledStereo<15>(first, xFirst, second, xSecond);
    case 16: return processOversampledStereo<16>(first, xFirst, second, xSecond);
    case 17: return processOversampledStereo<17>(first, xFirst, second, xSecond);
    case 18: return processOversampledStereo<18>(first, xFirst, second, xSecond);
    case 19: return processOversampledStereo<19>(first, xFirst, second, xSecond);
    case 20: return processOversampledStereo<20>(first, xFirst, second, xSecond);
    case 32: return processOversampledStereo<32>(first, xFirst, second, xSecond);
    default: return processOversampledStereo<2>(first, xFirst, second, xSecond);
  }
}

double ValveStage::process(double x, double newDrift) {
  drift = newDrift;
  switch (factor) {
    case 1: return processAtHostRate(x);
    case 3: return processOversampled<3>(x);
    case 4: return processOversampled<4>(x);
    case 5: return processOversampled<5>(x);
    case 6: return processOversampled<6>(x);
    case 7: return processOversampled<7>(x);
    case 8: return processOversampled<8>(x);
    case 9: return processOversampled<9>(x);
    case 10: return processOversampled<10>(x);
    case 11: return processOversampled<11>(x);
    case 12: return processOversampled<12>(x);
    case 13: return processOversampled<13>(x);
    case 14: return processOversampled<14>(x);
    case 15: return processOversampled<15>(x);
    case 16: return processOversampled<16>(x);
    case 17: return processOversampled<17>(x);
    case 18: return processOversampled<18>(x);
    case 19: return processOversampled<19>(x);
    case 20: return processOversampled<20>(x);
    case 32: return processOversampled<32>(x);
    default: return processOversampled<2>(x);  // 2, and every factor without a set of its own
  }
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
