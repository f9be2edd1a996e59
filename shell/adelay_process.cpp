// The effect's audio: a block prologue that turns parameters into gains and
// coefficients, then the per-sample chain of both channels.
#include <algorithm>
#include <climits>
#include <cmath>

#include "adelay.h"
#include "aeff_gui_editor.h"
#include "derived_values.h"
#include "parameter_index.h"

namespace kelvara {

void ADelay::prepareBlock() {
  const float volume = fVolume, bias = fBias, noise = fNoise, analogDrift = fAnalogDrift;
  outputGain = 8.0f * (volume * volume * volume);
  driveGain = driveGainFor(fDrive, fBoost);
  noiseGain = noise * noise / driveGain;
  driftGain = analogDrift * analogDrift * analogDrift;
  const float asymmetry = 30.0f * bias * bias + 2.0f;

  updateOversampling();
  const double rate = sampleRate;
  const auto factor = static_cast<std::int32_t>(oversamplingFactor.load());
  valveStageL.configure(factor, driveGain, asymmetry, rate);
  valveStageR.configure(factor, driveGain, asymmetry, rate);

  hissL.setSampleRate(rate);
  hissR.setSampleRate(rate);
  dcBlockerL.setCorner(1.0, rate);
  dcBlockerR.setCorner(1.0, rate);

  hpFreqHz = hpFreqHzFor(fHpOn, fHpFreq);
  inputHighPassL.setCorner(hpFreqHz, rate);
  inputHighPassR.setCorner(hpFreqHz, rate);

  peakFreqHz = peakFreqHzFor(fPeakFreq);
  peakGainDb = eqGainDbFor(fPeakGain);
  peakL.setPeak(peakFreqHz, peakGainDb, rate);
  peakR.setPeak(peakFreqHz, peakGainDb, rate);

  shelfFreqHz = shelfFreqHzFor(fShelfFreq);
  shelfGainDb = eqGainDbFor(fShelfGain);
  shelfL.setHighShelf(shelfFreqHz, shelfGainDb, rate);
  shelfR.setHighShelf(shelfFreqHz, shelfGainDb, rate);

  cutoffHz = cutoffHzFor(fCutoff);
  lowPassL.design(cutoffHz, fResonance, rate);
  lowPassR.design(cutoffHz, fResonance, rate);

  const DriftCoefficients& drift = driftCoefficientsFor(rate);
  driftSourceL.load(drift);
  driftSourceR.load(drift);

  clipReleaseCount = 0.75 * sampleRate;
}

void ADelay::clearNonFiniteState() {
  valveStageL.clearNonFiniteState();
  valveStageR.clearNonFiniteState();
  hissL.clearNonFiniteState();
  hissR.clearNonFiniteState();
  dcBlockerL.clearNonFiniteState();
  dcBlockerR.clearNonFiniteState();
  inputHighPassL.clearNonFiniteState();
  inputHighPassR.clearNonFiniteState();
  peakL.clearNonFiniteState();
  peakR.clearNonFiniteState();
  shelfL.clearNonFiniteState();
  shelfR.clearNonFiniteState();
  lowPassL.clearNonFiniteState();
  lowPassR.clearNonFiniteState();
  driftSourceL.clearNonFiniteState();
  driftSourceR.clearNonFiniteState();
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

// A non-finite sample from the host would stay in every recursive history
// for good; it enters the chain as silence instead.
static inline double finiteOrSilence(float sample) {
  return std::isfinite(sample) ? static_cast<double>(sample) : 0.0;
}

void ADelay::processReplacing(float** inputs, float** outputs, vst::VstInt32 sampleFrames) {
  prepareBlock();
  clearNonFiniteState();
  const double gain = outputGain;
  float indicator = 1.0f;
  auto* guiEditor = static_cast<vst::AEffGUIEditor*>(editor);
  if (guiEditor) guiEditor->setKnobMode(2);

  for (vst::VstInt32 i = 0; i < sampleFrames; ++i) {
    // A ±1e-20 square wave at half the sample rate keeps silent histories
    // out of the denormal range.
    denormalOffset = -denormalOffset;
    const double xL = finiteOrSilence(inputs[0][i]) + denormalOffset;
    const double xR = finiteOrSilence(inputs[1][i]) + denormalOffset;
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

    // The clip indicator holds for three quarters of a second after the
    // last sample above full scale; the count saturates instead of wrapping.
    if (std::max(std::fabs(yL), std::fabs(yR)) > 1.0) {
      clipHoldCount = 0;
      indicator = 1.0f;
    } else {
      if (clipHoldCount < INT_MAX) ++clipHoldCount;
      if (clipHoldCount > clipReleaseCount) indicator = 0.0f;
    }

    if (guiEditor) guiEditor->setParameter(kClipIndicator, indicator);
    outputs[0][i] = static_cast<float>(yL);
    outputs[1][i] = static_cast<float>(yR);
  }
}

}  // namespace kelvara
