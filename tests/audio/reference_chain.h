// The signal chain composed here from the engine's parts and the parameter
// formulas, independently of the effect object: the plug-in must match it
// sample for sample. The formulas are the plug-in's own; they are checked
// against their closed forms and worked values in tests/parameters.
#pragma once

#include <algorithm>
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
#include "parameters/derived_values.h"
#include "parameters/parameter_index.h"
#include "parameters/parameter_table.h"
#include "tests/audio/stereo_block.h"

// One channel's filters, generators and valve stage, each keeping its own history between samples
// and runs.
struct ReferenceChannel {
  kelvara::DcBlocker inputHighPass, dcBlocker;
  kelvara::HissSmoother hiss;
  kelvara::Biquad peak, shelf;
  kelvara::LowPass4 lowPass;
  kelvara::NoiseSource driftSource;
  kelvara::ValveStage valve;
};

// Set p, rate and factor, then call run. Histories and generator positions carry over from one run
// call to the next.
class ReferenceChain {
  using enum kelvara::ParameterIndex;

 public:
  // Normalised values by parameter index, starting from the defaults.
  kelvara::ParameterValues p = kelvara::kDefaultValues;
  double rate = 44100.0;
  int factor = 4;

  // Coefficients are recomputed from p at the start of each block of blockSize frames. For
  // example, 6000 frames at 512 give 12 blocks, the last one 368 frames long.
  StereoBuffer run(const StereoBuffer& in, std::size_t blockSize = 512) {
    StereoBuffer out(in.frames());
    for (std::size_t start = 0; start < in.frames(); start += blockSize) {
      const std::size_t end = std::min(in.frames(), start + blockSize);
      prologue();
      for (std::size_t i = start; i < end; ++i) {
        // offset alternates sign every sample, so the first sample gets -1e-20, the next +1e-20,
        // and so on.
        offset = -offset;
        const double xL = in.left[i] + offset, xR = in.right[i] + offset;
        // Bypassed, the input of five frames ago, whatever the switch was then.
        double yL = lastInputs.front()[0], yR = lastInputs.front()[1];
        // The oldest frame leaves the front and the current input, offset included, becomes the
        // newest.
        std::rotate(lastInputs.begin(), lastInputs.begin() + 1, lastInputs.end());
        lastInputs.back() = {xL, xR};
        // Switches act only at exactly 0 or 1: a "Bypass" of 0.5 still bypasses, and a "Mono" of
        // 0.5 processes both channels.
        if (p[kBypass] == 0.0f) {
          yL = channel(left, xL);
          // In mono the right channel's filters and valve do not advance, and each sample draws
          // once from each generator instead of twice.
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
  // Both channels get identical settings. The DC blocker's corner is fixed at 1 Hz.
  void prologue() {
    using namespace kelvara;
    gain = outputGainFor(p[kVolume]);
    const float drive = driveGainFor(p[kDrive], p[kBoost]);
    noiseGain = noiseGainFor(p[kNoise], p[kDrive], p[kBoost]);
    driftGain = driftGainFor(p[kAnalogDrift]);
    const float asymmetry = asymmetryFor(p[kBias]);
    const float hp = hpFreqHzFor(p[kHpOn], p[kHpFreq]);
    const float peakHz = peakFreqHzFor(p[kPeakFreq]);
    const float peakDb = eqGainDbFor(p[kPeakGain]);
    const float shelfHz = shelfFreqHzFor(p[kShelfFreq]);
    const float shelfDb = eqGainDbFor(p[kShelfGain]);
    const float cutoff = cutoffHzFor(p[kCutoff]);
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

  // The input high-pass always runs, since its frequency comes from hpFreqHzFor with the switch.
  // Hiss is added next, then the optional peak, shelf and low-pass, then the valve with drift,
  // then the DC blocker and the output gain.
  double channel(ReferenceChannel& c, double x) {
    double s = c.inputHighPass.process(x);
    // The two channels draw in turn from the one hissSeed sequence.
    s = s + c.hiss.next(hissSeed) * 4.9e-12 * noiseGain;
    if (p[kPeakOn] == 1.0f) s = c.peak.process(s);
    if (p[kShelfOn] == 1.0f) s = c.shelf.process(s);
    if (p[kLpOn] == 1.0f) s = c.lowPass.process(s);
    s = c.valve.process(s, c.driftSource.next(driftSeed) * driftGain);
    return c.dcBlocker.process(s) * gain;
  }

  ReferenceChannel left, right;
  // Shared by both channels: within a sample, the left channel draws first and then the right.
  kelvara::GeneratorState hissSeed, driftSeed;
  double offset = 1e-20;
  // Five frames of input, so bypass delays by five frames and outputs zeros for its first five
  // samples.
  std::array<std::array<double, 2>, 5> lastInputs{};  // oldest first
  double gain = 1.0;
  float noiseGain = 0.0f, driftGain = 0.0f;
};
