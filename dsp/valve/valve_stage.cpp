#include "valve/valve_stage.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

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

void ValveStage::clearNonFiniteState() {
  if (!interpolator->hasFiniteState()) interpolator->clearHistory();
  if (!decimator->hasFiniteState()) decimator->clearHistory();
  if (!bandLimiter->hasFiniteState()) bandLimiter->clear();
  const auto finite = [](double v) { return std::isfinite(v); };
  if (!std::all_of(std::begin(delayLine), std::end(delayLine), finite)) {
    std::fill(std::begin(delayLine), std::end(delayLine), 0.0);
  }
}

}  // namespace kelvara
