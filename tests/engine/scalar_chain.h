// The plain scalar chain: each channel through its own filters, sample by
// sample, exactly as the block processing reads (input high-pass, hiss, the
// switched equalisers and low-pass, drift, valve stage, DC blocker, gain;
// mono, phase flip; runaway histories cleared at block starts). Built from
// the same scalar parts as the engine; the stereo fast path must match it.
#pragma once

#include <cstdint>
#include <vector>

#include "dsp/chain/stereo_chain.h"
#include "dsp/filters/biquad.h"
#include "dsp/filters/dc_blocker.h"
#include "dsp/filters/low_pass4.h"
#include "dsp/sources/drift_coefficients.h"
#include "dsp/sources/generator_state.h"
#include "dsp/sources/hiss_smoother.h"
#include "dsp/sources/noise_source.h"
#include "dsp/valve/valve_stage.h"

namespace engine_test {

// What a block hands the chain: designs, gains and the valve's constants.
struct BlockSettings {
  double sampleRate = 48000.0;
  std::int32_t factor = 4;
  float driveGain = 1.25f, asymmetry = 9.5f;
  float noiseGain = 0.2f, driftGain = 0.01f, outputGain = 1.0f;
  float hpFreqHz = 1.0f, peakFreqHz = 800.0f, peakGainDb = 6.0f;
  float shelfFreqHz = 4000.0f, shelfGainDb = -4.0f, cutoffHz = 9000.0f, resonance = 0.5f;
};

class ScalarChain {
 public:
  void block(const BlockSettings& s) {
    settings = s;
    for (Channel* c : {&left, &right}) {
      c->valve.configure(s.factor, s.driveGain, s.asymmetry, s.sampleRate);
      c->hiss.setSampleRate(s.sampleRate);
      c->dcBlocker.setCorner(1.0, s.sampleRate);
      c->inputHighPass.setCorner(s.hpFreqHz, s.sampleRate);
      c->peak.setPeak(s.peakFreqHz, s.peakGainDb, s.sampleRate);
      c->shelf.setHighShelf(s.shelfFreqHz, s.shelfGainDb, s.sampleRate);
      c->lowPass.design(s.cutoffHz, s.resonance, s.sampleRate);
      c->driftSource.load(kelvara::driftCoefficientsFor(s.sampleRate));
      c->clearRunawayState();
    }
  }

  // One frame: x holds [left, right] with the offset added; y receives them,
  // or the pair `bypassed` holds when bypass is on.
  void frame(const double* x, const double* bypassed, std::uint8_t on, double* y) {
    using namespace kelvara;
    if (on & kSwitchBypass) {
      y[0] = bypassed[0], y[1] = bypassed[1];
      return;
    }
    const double gain = settings.outputGain;
    const double sL = tone(left, x[0], on);
    const double driftL = left.driftSource.next(driftSeed) * settings.driftGain;
    double yL, yR;
    if (on & kSwitchMono) {
      yL = left.dcBlocker.process(left.valve.process(sL, driftL)) * gain;
      yR = yL;
    } else {
      const double sR = tone(right, x[1], on);
      const double driftR = right.driftSource.next(driftSeed) * settings.driftGain;
      yL = left.dcBlocker.process(left.valve.process(sL, driftL)) * gain;
      yR = right.dcBlocker.process(right.valve.process(sR, driftR)) * gain;
    }
    if (on & kSwitchPhaseFlip) yL = -yL, yR = -yR;
    y[0] = yL, y[1] = yR;
  }

 private:
  struct Channel {
    kelvara::DcBlocker inputHighPass, dcBlocker;
    kelvara::HissSmoother hiss;
    kelvara::Biquad peak, shelf;
    kelvara::LowPass4 lowPass;
    kelvara::NoiseSource driftSource;
    kelvara::ValveStage valve;
    void clearRunawayState() {
      inputHighPass.clearRunawayState();
      dcBlocker.clearRunawayState();
      hiss.clearRunawayState();
      peak.clearRunawayState();
      shelf.clearRunawayState();
      lowPass.clearRunawayState();
      driftSource.clearRunawayState();
      valve.clearRunawayState();
    }
  };

  double tone(Channel& c, double x, std::uint8_t on) {
    using namespace kelvara;
    double s = c.inputHighPass.process(x);
    s = s + c.hiss.next(hissSeed) * 4.9e-12 * settings.noiseGain;
    if (on & kSwitchPeak) s = c.peak.process(s);
    if (on & kSwitchShelf) s = c.shelf.process(s);
    if (on & kSwitchLowPass) s = c.lowPass.process(s);
    return s;
  }

  BlockSettings settings;
  Channel left, right;
  kelvara::GeneratorState hissSeed, driftSeed;
};

// The same block through the stereo chain, designed the way the effect does.
inline void configure(kelvara::StereoChain& chain, const BlockSettings& s) {
  using namespace kelvara;
  chain.setGains(s.noiseGain, s.driftGain, s.outputGain);
  chain.setValve(s.factor, s.driveGain, s.asymmetry);
  chain.setSampleRate(s.sampleRate);
  DcBlocker highPass;
  highPass.setCorner(s.hpFreqHz, s.sampleRate);
  chain.setInputHighPass(highPass);
  Biquad peak, shelf;
  peak.setPeak(s.peakFreqHz, s.peakGainDb, s.sampleRate);
  chain.setPeak(peak);
  shelf.setHighShelf(s.shelfFreqHz, s.shelfGainDb, s.sampleRate);
  chain.setShelf(shelf);
  LowPass4 lowPass;
  lowPass.design(s.cutoffHz, s.resonance, s.sampleRate);
  chain.setLowPass(lowPass);
  chain.clearRunawayState();
}

}  // namespace engine_test
