#include "dsp/chain/stereo_chain.h"

#include <cmath>
#include <numbers>

#include "dsp/sources/hiss_smoother.h"

namespace kelvara {

void StereoChain::setSampleRate(double sampleRate) {
  HissSmoother hissDesign;
  hissDesign.setSampleRate(sampleRate);
  f.hiss.pole = hissDesign.pole;
  DcBlocker dcDesign;
  dcDesign.setCorner(1.0, sampleRate);
  f.dcBlocker.load(dcDesign);
  f.driftShaper.c = driftCoefficientsFor(sampleRate);
}

void StereoChain::Filters::keepRightOf(const Filters& saved) {
  inputHighPass.keepRightOf(saved.inputHighPass);
  hiss.keepRightOf(saved.hiss);
  peak.keepRightOf(saved.peak);
  shelf.keepRightOf(saved.shelf);
  lowPass.keepRightOf(saved.lowPass);
  driftShaper.keepRightOf(saved.driftShaper);
  valve.keepRightOf(saved.valve);
  dcBlocker.keepRightOf(saved.dcBlocker);
}

void StereoChain::clearRunawayState() {
  f.inputHighPass.clearRunawayState();
  f.hiss.clearRunawayState();
  f.peak.clearRunawayState();
  f.shelf.clearRunawayState();
  f.lowPass.clearRunawayState();
  f.driftShaper.clearRunawayState();
  f.valve.clearRunawayState();
  f.dcBlocker.clearRunawayState();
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
    Lanes2 s = f.inputHighPass.process(Lanes2::load(x + 2 * i));
    const double hissLeft = hissSeed.draw();
    const Lanes2 h = f.hiss.next(Lanes2(hissLeft, Mono ? hissLeft : hissSeed.draw()));
    s = s + (h * hissScale) * noise;
    if (on & kSwitchPeak) s = f.peak.process(s);
    if (on & kSwitchShelf) s = f.shelf.process(s);
    if (on & kSwitchLowPass) s = f.lowPass.process(s);
    s.store(shaped[i]);
    const double driftLeft = driftSeed.draw();
    const Lanes2 r(driftLeft, Mono ? driftLeft : driftSeed.draw());
    (f.driftShaper.shape(r * driftScale) * driftDepth).store(drift[i]);
  }

  f.valve.run(&shaped[0][0], &drift[0][0], &valveOut[0][0], n);

  const Lanes2 gain(static_cast<double>(outputGain));
  for (std::int32_t i = 0; i < n; ++i) {
    Lanes2 out = f.dcBlocker.process(Lanes2::load(valveOut[i])) * gain;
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
      for (std::int32_t k = 2 * i; k < 2 * end; ++k) y[k] = x[k];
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
