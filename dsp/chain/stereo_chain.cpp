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

// Frames [begin, end) of a run up to the valve stage, all with the tone
// switches of Tone: the tone-shaped input into `shaped`, the drift into
// `drift`. The histories and generators ride in locals: kept in registers,
// each recursion's step waits only for its own arithmetic, not for a store
// and a reload, and the CPU overlaps the independent filters' steps across
// frames. A filter that is off takes no step at all.
template <bool Mono, std::uint8_t Tone>
void StereoChain::shape(const double* x, std::int32_t begin, std::int32_t end) {
  const Coefficients k = designs;
  DcBlockerHistory<StoredPair> inputHighPass = f.inputHighPass;
  HissSmootherHistory<StoredPair> hiss = f.hiss;
  BiquadHistory<StoredPair> peak = f.peak, shelf = f.shelf;
  LowPass4History<StoredPair> lowPass = f.lowPass;
  NoiseSourceHistory<StoredPair> driftSource = f.drift;
  GeneratorState hissGenerator = hissSeed, driftGenerator = driftSeed;

  const Lanes2 noise(static_cast<double>(noiseGain));
  const Lanes2 driftDepth(static_cast<double>(driftGain));
  const Lanes2 hissScale(4.9e-12);
  const Lanes2 driftScale(4e-8);

  for (std::int32_t i = begin; i < end; ++i) {
    Lanes2 s = step(k.inputHighPass, inputHighPass, Lanes2::load(x + 2 * i));
    const double hissLeft = hissGenerator.draw();
    const Lanes2 hs = step(k.hiss, hiss, Lanes2(hissLeft, Mono ? hissLeft : hissGenerator.draw()));
    s = s + (hs * hissScale) * noise;
    if constexpr ((Tone & kSwitchPeak) != 0) s = step(k.peak, peak, s);
    if constexpr ((Tone & kSwitchShelf) != 0) s = step(k.shelf, shelf, s);
    if constexpr ((Tone & kSwitchLowPass) != 0) s = step(k.lowPass, lowPass, s);
    s.store(shaped[i]);
    const double driftLeft = driftGenerator.draw();
    const Lanes2 r(driftLeft, Mono ? driftLeft : driftGenerator.draw());
    (step(k.drift, driftSource, r * driftScale) * driftDepth).store(drift[i]);
  }

  f.inputHighPass = inputHighPass;
  f.hiss = hiss;
  f.peak = peak;
  f.shelf = shelf;
  f.lowPass = lowPass;
  f.drift = driftSource;
  hissSeed = hissGenerator;
  driftSeed = driftGenerator;
}

// One run of frames that all run the chain, stereo or mono. In mono the right
// lane computes along on stand-in draws and its state is put back afterwards,
// so that no right-channel state advances and no right draw is taken.
template <bool Mono>
void StereoChain::run(const double* x, const std::uint8_t* switches, double* y, std::int32_t n) {
  // Up to the valve stage in stretches of frames that share the tone
  // switches, each through the loop made for them.
  constexpr std::uint8_t kTone = kSwitchPeak | kSwitchShelf | kSwitchLowPass;
  for (std::int32_t i = 0; i < n;) {
    const std::uint8_t tone = switches[i] & kTone;
    std::int32_t end = i + 1;
    while (end < n && (switches[end] & kTone) == tone) ++end;
    switch (tone) {
      case 0: shape<Mono, 0>(x, i, end); break;
      case kSwitchPeak: shape<Mono, kSwitchPeak>(x, i, end); break;
      case kSwitchShelf: shape<Mono, kSwitchShelf>(x, i, end); break;
      case kSwitchPeak | kSwitchShelf: shape<Mono, kSwitchPeak | kSwitchShelf>(x, i, end); break;
      case kSwitchLowPass: shape<Mono, kSwitchLowPass>(x, i, end); break;
      case kSwitchPeak | kSwitchLowPass:
        shape<Mono, kSwitchPeak | kSwitchLowPass>(x, i, end);
        break;
      case kSwitchShelf | kSwitchLowPass:
        shape<Mono, kSwitchShelf | kSwitchLowPass>(x, i, end);
        break;
      default: shape<Mono, kTone>(x, i, end); break;
    }
    i = end;
  }

  f.valve.run(&shaped[0][0], &drift[0][0], &valveOut[0][0], n);

  const DcBlockerCoefficients dcDesign = designs.dcBlocker;
  DcBlockerHistory<StoredPair> dcBlocker = f.dcBlocker;
  const Lanes2 gain(static_cast<double>(outputGain));
  for (std::int32_t i = 0; i < n; ++i) {
    Lanes2 out = step(dcDesign, dcBlocker, Lanes2::load(valveOut[i])) * gain;
    if constexpr (Mono) out = Lanes2(out.lane0());
    if (switches[i] & kSwitchPhaseFlip) out = -out;
    out.store(y + 2 * i);
  }
  f.dcBlocker = dcBlocker;
}

void StereoChain::process(const double* x, const double* bypassed, const std::uint8_t* switches,
                          double* y, std::int32_t n) {
  constexpr std::uint8_t kRunKind = kSwitchBypass | kSwitchMono;
  std::int32_t i = 0;
  while (i < n) {
    const std::uint8_t kind = switches[i] & kRunKind;
    std::int32_t end = i + 1;
    while (end < n && (switches[end] & kRunKind) == kind) ++end;
    const std::int32_t count = end - i;
    if (kind & kSwitchBypass) {
      for (std::int32_t j = 2 * i; j < 2 * end; ++j) y[j] = bypassed[j];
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
