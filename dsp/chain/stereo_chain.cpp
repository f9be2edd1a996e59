#include "dsp/chain/stereo_chain.h"

#include "dsp/filters/keep_right.h"
#include "dsp/filters/runaway_history.h"

namespace kelvara {

void StereoChain::setSampleRate(double sampleRate) {
  designs.hiss.setSampleRate(sampleRate);
  designs.dcBlocker.setCorner(1.0, sampleRate);
  designs.drift = driftCoefficientsFor(sampleRate);
}

void StereoChain::Filters::keepRightOf(const Filters& saved) {
  kelvara::keepRightOf(inputHighPass, saved.inputHighPass);
  kelvara::keepRightOf(hiss, saved.hiss);
  kelvara::keepRightOf(peak, saved.peak);
  kelvara::keepRightOf(shelf, saved.shelf);
  kelvara::keepRightOf(lowPass, saved.lowPass);
  kelvara::keepRightOf(drift, saved.drift);
  valve.keepRightOf(saved.valve);
  kelvara::keepRightOf(dcBlocker, saved.dcBlocker);
}

void StereoChain::clearRunawayState() {
  kelvara::clearRunawayState(f.inputHighPass);
  kelvara::clearRunawayState(f.hiss);
  kelvara::clearRunawayState(f.peak);
  kelvara::clearRunawayState(f.shelf);
  kelvara::clearRunawayState(f.lowPass);
  kelvara::clearRunawayState(f.drift);
  f.valve.clearRunawayState();
  kelvara::clearRunawayState(f.dcBlocker);
}

// One run of frames that all run the chain, stereo or mono. In mono the right
// lane computes along on stand-in draws and its state is put back afterwards,
// so that no right-channel state advances and no right draw is taken.
template <bool Mono>
void StereoChain::run(const double* x, const std::uint8_t* switches, double* y, std::int32_t n) {
  const Lanes2 noise(static_cast<double>(noiseGain));
  const Lanes2 driftDepth(static_cast<double>(driftGain));
  const Lanes2 hissScale(4.9e-12);
  const Lanes2 driftScale(4e-8);

  for (std::int32_t i = 0; i < n; ++i) {
    const std::uint8_t on = switches[i];
    Lanes2 s = step(designs.inputHighPass, f.inputHighPass, Lanes2::load(x + 2 * i));
    const double hissLeft = hissSeed.draw();
    const Lanes2 h =
        step(designs.hiss, f.hiss, Lanes2(hissLeft, Mono ? hissLeft : hissSeed.draw()));
    s = s + (h * hissScale) * noise;
    if (on & kSwitchPeak) s = step(designs.peak, f.peak, s);
    if (on & kSwitchShelf) s = step(designs.shelf, f.shelf, s);
    if (on & kSwitchLowPass) s = step(designs.lowPass, f.lowPass, s);
    s.store(shaped[i]);
    const double driftLeft = driftSeed.draw();
    const Lanes2 r(driftLeft, Mono ? driftLeft : driftSeed.draw());
    (step(designs.drift, f.drift, r * driftScale) * driftDepth).store(drift[i]);
  }

  f.valve.run(&shaped[0][0], &drift[0][0], &valveOut[0][0], n);

  const Lanes2 gain(static_cast<double>(outputGain));
  for (std::int32_t i = 0; i < n; ++i) {
    Lanes2 out = step(designs.dcBlocker, f.dcBlocker, Lanes2::load(valveOut[i])) * gain;
    if constexpr (Mono) out = Lanes2(out.lane0());
    if (switches[i] & kSwitchPhaseFlip) out = -out;
    out.store(y + 2 * i);
  }
}

void StereoChain::process(const double* x, const std::uint8_t* switches, double* y,
                          std::int32_t n) {
  constexpr std::uint8_t kRunKind = kSwitchBypass | kSwitchMono;
  std::int32_t i = 0;
  while (i < n) {
    const std::uint8_t kind = switches[i] & kRunKind;
    std::int32_t end = i + 1;
    while (end < n && (switches[end] & kRunKind) == kind) ++end;
    const std::int32_t count = end - i;
    if (kind & kSwitchBypass) {
      for (std::int32_t j = 2 * i; j < 2 * end; ++j) y[j] = x[j];
    } else if (kind & kSwitchMono) {
      const Filters saved = f;
      run<true>(x + 2 * i, switches + i, y + 2 * i, count);
      f.keepRightOf(saved);
    } else {
      run<false>(x + 2 * i, switches + i, y + 2 * i, count);
    }
    i = end;
  }
}

}  // namespace kelvara
