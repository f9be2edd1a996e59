// The effect's audio: a block prologue that turns parameters into gains and
// coefficients, then the per-sample chain of both channels.
#include <algorithm>
#include <climits>
#include <cmath>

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

  updateOversampling();
  const double rate = sampleRate;
  const auto factor = static_cast<std::int32_t>(oversamplingFactor.load());
  valveStageL.configure(factor, driveGain, asymmetry, rate);
  valveStageR.configure(factor, driveGain, asymmetry, rate);

  hissL.setSampleRate(rate);
  hissR.setSampleRate(rate);
  dcBlockerL.setCorner(1.0, rate);
  dcBlockerR.setCorner(1.0, rate);

  // A corner outside the range can give a filter that is not stable ("HP Freq"
  // below -0.1, "Peak Freq" beyond half the sample rate): the clamped values
  // stand in for it, as for a formula without a finite result.
  const float hpOn = fHpOn, hpFreq = fHpFreq;
  hpFreqHz = hpFreqHzFor(hpOn, hpFreq);
  inputHighPassL.setCorner(hpFreqHz, rate);
  if (!inputHighPassL.isStable()) {
    hpFreqHz = hpFreqHzFor(hpOn, clampedToUnit(hpFreq));
    inputHighPassL.setCorner(hpFreqHz, rate);
  }
  inputHighPassR.setCorner(hpFreqHz, rate);

  const float peakFreq = fPeakFreq, peakGain = fPeakGain;
  peakFreqHz = peakFreqHzFor(peakFreq);
  peakGainDb = eqGainDbFor(peakGain);
  peakL.setPeak(peakFreqHz, peakGainDb, rate);
  if (!peakL.isStable()) {
    peakFreqHz = peakFreqHzFor(clampedToUnit(peakFreq));
    peakGainDb = eqGainDbFor(clampedToUnit(peakGain));
    peakL.setPeak(peakFreqHz, peakGainDb, rate);
  }
  peakR.setPeak(peakFreqHz, peakGainDb, rate);

  const float shelfFreq = fShelfFreq, shelfGain = fShelfGain;
  shelfFreqHz = shelfFreqHzFor(shelfFreq);
  shelfGainDb = eqGainDbFor(shelfGain);
  shelfL.setHighShelf(shelfFreqHz, shelfGainDb, rate);
  if (!shelfL.isStable()) {
    shelfFreqHz = shelfFreqHzFor(clampedToUnit(shelfFreq));
    shelfGainDb = eqGainDbFor(clampedToUnit(shelfGain));
    shelfL.setHighShelf(shelfFreqHz, shelfGainDb, rate);
  }
  shelfR.setHighShelf(shelfFreqHz, shelfGainDb, rate);

  // The low-pass clamps its own cutoff and resonance.
  cutoffHz = cutoffHzFor(fCutoff);
  lowPassL.design(cutoffHz, fResonance, rate);
  lowPassR.design(cutoffHz, fResonance, rate);

  const DriftCoefficients& drift = driftCoefficientsFor(rate);
  driftSourceL.load(drift);
  driftSourceR.load(drift);

  clipReleaseCount = 0.75 * sampleRate;
}

void ADelay::clearRunawayState() {
  valveStageL.clearRunawayState();
  valveStageR.clearRunawayState();
  hissL.clearRunawayState();
  hissR.clearRunawayState();
  dcBlockerL.clearRunawayState();
  dcBlockerR.clearRunawayState();
  inputHighPassL.clearRunawayState();
  inputHighPassR.clearRunawayState();
  peakL.clearRunawayState();
  peakR.clearRunawayState();
  shelfL.clearRunawayState();
  shelfR.clearRunawayState();
  lowPassL.clearRunawayState();
  lowPassR.clearRunawayState();
  driftSourceL.clearRunawayState();
  driftSourceR.clearRunawayState();
}

inline double ADelay::toneChain(double x, DcBlocker& inputHighPass, HissSmoother& hiss,
                                Biquad& peak, Biquad& shelf, LowPass4& lowPass, ToneSwitches on) {
  double s = inputHighPass.process(x);
  s = s + hiss.next(hissSeed) * 4.9e-12 * noiseGain;
  if (on.peak) s = peak.process(s);
  if (on.shelf) s = shelf.process(s);
  if (on.lowPass) s = lowPass.process(s);
  return s;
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
  clearRunawayState();
  const double gain = outputGain;
  // The clip indicator is a working value of the block that starts lit; the
  // editor sees where the block left it.
  float indicator = 1.0f;

  for (vst::VstInt32 i = 0; i < sampleFrames; ++i) {
    // A ±1e-20 square wave at half the sample rate keeps silent histories
    // out of the denormal range.
    denormalOffset = -denormalOffset;
    const double xL = audibleOrSilence(inputs[0][i]) + denormalOffset;
    const double xR = audibleOrSilence(inputs[1][i]) + denormalOffset;
    double yL, yR;

    if (fBypass != 0.0f) {
      yL = xL;
      yR = xR;
    } else {
      // The switches are read once per sample, so a change lands at the next
      // sample and both channels see the same reading.
      const ToneSwitches on{fPeakOn == 1.0f, fShelfOn == 1.0f, fLpOn == 1.0f};
      // Per channel the hiss is drawn before the drift, left before right.
      const double sL = toneChain(xL, inputHighPassL, hissL, peakL, shelfL, lowPassL, on);
      const double driftL = driftSourceL.next(driftSeed) * driftGain;
      if (fMono == 1.0f) {
        yL = dcBlockerL.process(valveStageL.process(sL, driftL)) * gain;
        yR = yL;
      } else {
        const double sR = toneChain(xR, inputHighPassR, hissR, peakR, shelfR, lowPassR, on);
        const double driftR = driftSourceR.next(driftSeed) * driftGain;
        // Both valve stages at once: their sub-steps overlap in the CPU.
        const StereoSample v =
            ValveStage::processStereo(valveStageL, sL, driftL, valveStageR, sR, driftR);
        yL = dcBlockerL.process(v.left) * gain;
        yR = dcBlockerR.process(v.right) * gain;
      }
      if (fPhaseFlip == 1.0f) {
        yL = -yL;
        yR = -yR;
      }
    }

    yL = finiteOrSilence(yL);
    yR = finiteOrSilence(yR);

    // The clip indicator holds for three quarters of a second after the
    // last sample above full scale; the count saturates instead of wrapping.
    if (std::max(std::fabs(yL), std::fabs(yR)) > 1.0) {
      clipHoldCount = 0;
      indicator = 1.0f;
    } else {
      if (clipHoldCount < INT_MAX) ++clipHoldCount;
      if (clipHoldCount > clipReleaseCount) indicator = 0.0f;
    }

    outputs[0][i] = static_cast<float>(yL);
    outputs[1][i] = static_cast<float>(yR);
  }
  if (sampleFrames > 0) clipIndicatorValue.store(indicator, std::memory_order_relaxed);
}

}  // namespace kelvara
