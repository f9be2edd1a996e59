// The signal chain composed here from the engine's parts and the parameter
// formulas, independently of the effect object: the plug-in must match it
// sample for sample.
#pragma once

#include <array>
#include <cmath>

#include "dsp/filters/biquad.h"
#include "dsp/filters/dc_blocker.h"
#include "dsp/filters/low_pass4.h"
#include "dsp/sources/drift_coefficients.h"
#include "dsp/sources/generator_state.h"
#include "dsp/sources/hiss_smoother.h"
#include "dsp/sources/noise_source.h"
#include "dsp/valve/valve_stage.h"
#include "parameters/parameter_index.h"
#include "parameters/parameter_table.h"
#include "tests/audio/stereo_block.h"

struct ReferenceChannel {
  kelvara::DcBlocker inputHighPass, dcBlocker;
  kelvara::HissSmoother hiss;
  kelvara::Biquad peak, shelf;
  kelvara::LowPass4 lowPass;
  kelvara::NoiseSource driftSource;
  kelvara::ValveStage valve;
};

class ReferenceChain {
  using enum kelvara::ParameterIndex;

 public:
  // Normalised values by parameter index, starting from the defaults.
  std::array<float, kelvara::kNumParams> p = [] {
    std::array<float, kelvara::kNumParams> defaults{};
    for (const kelvara::ParameterRow& row : kelvara::kParameters) {
      defaults[row.index] = row.defaultValue;
    }
    return defaults;
  }();
  double rate = 44100.0;
  int factor = 4;

  StereoBuffer run(const StereoBuffer& in, std::size_t blockSize = 512) {
    StereoBuffer out(in.frames());
    for (std::size_t start = 0; start < in.frames(); start += blockSize) {
      const std::size_t end = std::min(in.frames(), start + blockSize);
      prologue();
      for (std::size_t i = start; i < end; ++i) {
        offset = -offset;
        const double xL = in.left[i] + offset, xR = in.right[i] + offset;
        double yL = xL, yR = xR;
        if (p[kBypass] == 0.0f) {
          yL = channel(left, xL);
          yR = p[kMono] == 1.0f ? yL : channel(right, xR);
          if (p[kPhaseFlip] == 1.0f) yL = -yL, yR = -yR;
        }
        out.left[i] = static_cast<float>(yL);
        out.right[i] = static_cast<float>(yR);
      }
    }
    return out;
  }

 private:
  void prologue() {
    const float volume = p[kVolume];
    gain = 8.0f * (volume * volume * volume);
    const float drive = 5.0f * p[kDrive] * (4.0f * p[kBoost] + 1.0f) + 0.25f;
    noiseGain = p[kNoise] * p[kNoise] / drive;
    driftGain = p[kAnalogDrift] * p[kAnalogDrift] * p[kAnalogDrift];
    const float asymmetry = 30.0f * p[kBias] * p[kBias] + 2.0f;
    const float hp =
        p[kHpOn] == 1.0f
            ? static_cast<float>(double{p[kHpFreq]} * p[kHpFreq] * p[kHpFreq] * 999.0 + 1.0)
            : 1.0f;
    const float peakHz =
        static_cast<float>(double{p[kPeakFreq]} * p[kPeakFreq] * p[kPeakFreq] * 4900.0 + 100.0);
    const float peakDb = static_cast<float>(p[kPeakGain] * 30.0 - 15.0);
    const float shelfHz = static_cast<float>(p[kShelfFreq] * 9000.0 + 1000.0);
    const float shelfDb = static_cast<float>(p[kShelfGain] * 30.0 - 15.0);
    const float cutoff = static_cast<float>(p[kCutoff] * 19000.0 + 1000.0);
    for (ReferenceChannel* c : {&left, &right}) {
      c->valve.configure(factor, drive, asymmetry, rate);
      c->hiss.setSampleRate(rate);
      c->dcBlocker.setCorner(1.0, rate);
      c->inputHighPass.setCorner(hp, rate);
      c->peak.setPeak(peakHz, peakDb, rate);
      c->shelf.setHighShelf(shelfHz, shelfDb, rate);
      c->lowPass.design(cutoff, p[kResonance], rate);
      c->driftSource.load(kelvara::driftCoefficientsFor(rate));
    }
  }

  double channel(ReferenceChannel& c, double x) {
    double s = c.inputHighPass.process(x);
    s = s + c.hiss.next(hissSeed) * 4.9e-12 * noiseGain;
    if (p[kPeakOn] == 1.0f) s = c.peak.process(s);
    if (p[kShelfOn] == 1.0f) s = c.shelf.process(s);
    if (p[kLpOn] == 1.0f) s = c.lowPass.process(s);
    s = c.valve.process(s, c.driftSource.next(driftSeed) * driftGain);
    return c.dcBlocker.process(s) * gain;
  }

  ReferenceChannel left, right;
  kelvara::GeneratorState hissSeed, driftSeed;
  double offset = 1e-20;
  double gain = 1.0;
  float noiseGain = 0.0f, driftGain = 0.0f;
};
