// The signal chain composed here from the engine's parts and the parameter
// formulas, independently of the effect object: the plug-in must match it
// sample for sample.
#pragma once

#include <cmath>
#include <map>

#include "dsp/filters/biquad.h"
#include "dsp/filters/dc_blocker.h"
#include "dsp/filters/low_pass4.h"
#include "dsp/sources/drift_coefficients.h"
#include "dsp/sources/generator_state.h"
#include "dsp/sources/hiss_smoother.h"
#include "dsp/sources/noise_source.h"
#include "dsp/valve/valve_stage.h"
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
 public:
  // Normalised values by parameter index, starting from the defaults.
  std::map<int, float> p = {{0, 1.0f},  {1, 0.0f},   {2, 0.2f},  {3, 0.5f},   {4, 0.5f},
                            {5, 0.0f},  {6, 0.0f},   {7, 0.0f},  {8, 0.0f},   {9, 0.0f},
                            {11, 0.0f}, {12, 0.0f},  {13, 0.0f}, {14, 0.4f},  {15, 0.5f},
                            {16, 0.0f}, {17, 0.5f},  {18, 0.5f}, {19, 0.12f}, {20, 0.16f},
                            {21, 1.0f}, {22, 0.155f}};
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
        if (p[6] == 0.0f) {
          yL = channel(left, xL);
          yR = p[5] == 1.0f ? yL : channel(right, xR);
          if (p[7] == 1.0f) yL = -yL, yR = -yR;
        }
        out.left[i] = static_cast<float>(yL);
        out.right[i] = static_cast<float>(yR);
      }
    }
    return out;
  }

 private:
  void prologue() {
    const float volume = p[4];
    gain = 8.0f * (volume * volume * volume);
    const float drive = 5.0f * p[2] * (4.0f * p[8] + 1.0f) + 0.25f;
    noiseGain = p[19] * p[19] / drive;
    driftGain = p[22] * p[22] * p[22];
    const float asymmetry = 30.0f * p[3] * p[3] + 2.0f;
    const float hp =
        p[11] == 1.0f ? static_cast<float>(double{p[12]} * p[12] * p[12] * 999.0 + 1.0) : 1.0f;
    const float peakHz = static_cast<float>(double{p[14]} * p[14] * p[14] * 4900.0 + 100.0);
    const float peakDb = static_cast<float>(p[15] * 30.0 - 15.0);
    const float shelfHz = static_cast<float>(p[17] * 9000.0 + 1000.0);
    const float shelfDb = static_cast<float>(p[18] * 30.0 - 15.0);
    const float cutoff = static_cast<float>(p[0] * 19000.0 + 1000.0);
    for (ReferenceChannel* c : {&left, &right}) {
      c->valve.configure(factor, drive, asymmetry, rate);
      c->hiss.setSampleRate(rate);
      c->dcBlocker.setCorner(1.0, rate);
      c->inputHighPass.setCorner(hp, rate);
      c->peak.setPeak(peakHz, peakDb, rate);
      c->shelf.setHighShelf(shelfHz, shelfDb, rate);
      c->lowPass.design(cutoff, p[1], rate);
      c->driftSource.load(kelvara::driftCoefficientsFor(rate));
    }
  }

  double channel(ReferenceChannel& c, double x) {
    double s = c.inputHighPass.process(x);
    s = s + c.hiss.next(hissSeed) * 4.9e-12 * noiseGain;
    if (p[13] == 1.0f) s = c.peak.process(s);
    if (p[16] == 1.0f) s = c.shelf.process(s);
    if (p[9] == 1.0f) s = c.lowPass.process(s);
    s = c.valve.process(s, c.driftSource.next(driftSeed) * driftGain);
    return c.dcBlocker.process(s) * gain;
  }

  ReferenceChannel left, right;
  kelvara::GeneratorState hissSeed, driftSeed;
  double offset = 1e-20;
  double gain = 1.0;
  float noiseGain = 0.0f, driftGain = 0.0f;
};
