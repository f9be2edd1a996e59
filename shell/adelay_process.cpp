// The effect's audio: a block prologue that turns parameters into gains and
// coefficients, then both channels' chain over the block's frames.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "dsp/filters/biquad.h"
#include "dsp/filters/dc_blocker.h"
#include "shell/adelay.h"
#include "shell/derived_values.h"
#include "shell/parameter_index.h"

namespace kelvara {

void ADelay::prepareBlock() {
  const float drive = fDrive, boost = fBoost, volume = fVolume, bias = fBias, noise = fNoise,
              analogDrift = fAnalogDrift;
  outputGain = finiteOrClamped(outputGainFor, volume);
  driveGain = finiteOrClamped(driveGainFor, drive, boost);
  // Drive at -0.05 makes the drive gain exactly 0, and the noise gain infinite.
  noiseGain = finiteOrClamped(noiseGainFor, noise, drive, boost);
  driftGain = finiteOrClamped(driftGainFor, analogDrift);
  const float asymmetry = finiteOrClamped(asymmetryFor, bias);
  chain.setGains(noiseGain, driftGain, outputGain);

  updateOversampling();
  const double rate = sampleRate;
  chain.setValve(static_cast<std::int32_t>(oversamplingFactor.load()), driveGain, asymmetry);

  if (!designed || std::memcmp(&rate, &rateOfChain, sizeof rate) != 0) {
    chain.setSampleRate(rate);
    rateOfChain = rate;
  }

  const DesignInputs inputs{rate,       fHpOn,      fHpFreq, fPeakFreq, fPeakGain,
                            fShelfFreq, fShelfGain, fCutoff, fResonance};
  if (!designed || std::memcmp(&inputs, &designInputs, sizeof inputs) != 0) {
    designInputs = inputs;
    designTone();
    designed = true;
  }
  hpFreqHz = designedHpFreqHz;
  peakFreqHz = designedPeakFreqHz;
  peakGainDb = designedPeakGainDb;
  shelfFreqHz = designedShelfFreqHz;
  shelfGainDb = designedShelfGainDb;
  cutoffHz = designedCutoffHz;

  clipReleaseCount = 0.75 * sampleRate;
}

void ADelay::designTone() {
  const DesignInputs& in = designInputs;
  const double rate = in.sampleRate;

  chain.setInputHighPass(stableOrClamped<DcBlocker>(
      [&](DcBlocker& f, float hpFreq) {
        designedHpFreqHz = hpFreqHzFor(in.hpOn, hpFreq);
        f.setCorner(designedHpFreqHz, rate);
      },
      in.hpFreq));
  chain.setPeak(stableOrClamped<Biquad>(
      [&](Biquad& f, float freq, float gain) {
        designedPeakFreqHz = peakFreqHzFor(freq);
        designedPeakGainDb = eqGainDbFor(gain);
        f.setPeak(designedPeakFreqHz, designedPeakGainDb, rate);
      },
      in.peakFreq, in.peakGain));
  chain.setShelf(stableOrClamped<Biquad>(
      [&](Biquad& f, float freq, float gain) {
        designedShelfFreqHz = shelfFreqHzFor(freq);
        designedShelfGainDb = eqGainDbFor(gain);
        f.setHighShelf(designedShelfFreqHz, designedShelfGainDb, rate);
      },
      in.shelfFreq, in.shelfGain));

  // The low-pass clamps its own cutoff and resonance.
  designedCutoffHz = cutoffHzFor(in.cutoff);
  lowPassDesign.design(designedCutoffHz, in.resonance, rate);
  chain.setLowPass(lowPassDesign);
}

std::uint8_t ADelay::readSwitches() const {
  std::uint8_t on = 0;
  if (fBypass != 0.0f) on |= kSwitchBypass;
  if (fMono == 1.0f) on |= kSwitchMono;
  if (fPeakOn == 1.0f) on |= kSwitchPeak;
  if (fShelfOn == 1.0f) on |= kSwitchShelf;
  if (fLpOn == 1.0f) on |= kSwitchLowPass;
  if (fPhaseFlip == 1.0f) on |= kSwitchPhaseFlip;
  return on;
}

// A non-finite sample from the host would stay in every recursive history for
// good, and one far beyond +120 dBFS (1e6) would bend the output for seconds;
// either enters the chain as silence instead. NaN fails the comparison.
static inline double audibleOrSilence(float sample) {
  return std::fabs(sample) <= 1e6f ? static_cast<double>(sample) : 0.0;
}

// The last guard: a gain far outside its range, or a sample rate no host
// sends, can still overflow inside a block. The host gets silence, never a
// NaN or an infinity, and the histories are cleared at the next block.
static inline double finiteOrSilence(double y) { return std::isfinite(y) ? y : 0.0; }

void ADelay::processReplacing(float** inputs, float** outputs, vst::VstInt32 sampleFrames) {
  prepareBlock();
  chain.clearRunawayState();
  // The clip indicator is a working value of the block that starts lit; the
  // editor sees where the block left it.
  float indicator = 1.0f;

  alignas(16) double x[StereoChain::kMaxFrames][2];
  alignas(16) double y[StereoChain::kMaxFrames][2];
  std::uint8_t switches[StereoChain::kMaxFrames];

  for (vst::VstInt32 start = 0; start < sampleFrames; start += StereoChain::kMaxFrames) {
    const std::int32_t n = std::min(sampleFrames - start, StereoChain::kMaxFrames);
    // Every input of the run is read before any output is written, so the
    // host may pass the same arrays for both.
    for (std::int32_t i = 0; i < n; ++i) {
      // A ±1e-20 square wave at half the sample rate keeps silent histories
      // out of the denormal range.
      denormalOffset = -denormalOffset;
      x[i][0] = audibleOrSilence(inputs[0][start + i]) + denormalOffset;
      x[i][1] = audibleOrSilence(inputs[1][start + i]) + denormalOffset;
      // The switches are read once per sample, so a change lands at the next
      // sample and both channels see the same reading.
      switches[i] = readSwitches();
    }

    chain.process(&x[0][0], switches, &y[0][0], n);

    for (std::int32_t i = 0; i < n; ++i) {
      const double yL = finiteOrSilence(y[i][0]);
      const double yR = finiteOrSilence(y[i][1]);
      // The clip indicator holds for three quarters of a second after the
      // last sample above full scale; the count saturates instead of wrapping.
      if (std::max(std::fabs(yL), std::fabs(yR)) > 1.0) {
        clipHoldCount = 0;
        indicator = 1.0f;
        hasClipped = true;
      } else {
        if (clipHoldCount < INT_MAX) ++clipHoldCount;
        if (clipHoldCount > clipReleaseCount) indicator = 0.0f;
      }
      outputs[0][start + i] = static_cast<float>(yL);
      outputs[1][start + i] = static_cast<float>(yR);
    }
  }
  if (sampleFrames > 0) clipIndicatorValue.store(indicator, std::memory_order_relaxed);
}

}  // namespace kelvara
