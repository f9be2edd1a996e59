// Both channels' signal chain, from the input high-pass to the output gain,
// with left and right in the lanes of one vector. Frames arrive in runs of up
// to kMaxFrames, each with its own switch reading; runs of frames that share
// bypass and mono go through stage by stage, the valve stage block-wise.
#pragma once

#include <cstdint>

#include "dsp/filters/biquad.h"
#include "dsp/filters/dc_blocker.h"
#include "dsp/filters/low_pass4.h"
#include "dsp/simd/instruction_set.h"
#include "dsp/sources/drift_coefficients.h"
#include "dsp/sources/generator_state.h"
#include "dsp/sources/hiss_smoother.h"
#include "dsp/sources/noise_source.h"
#include "dsp/valve/stereo_valve.h"

namespace kelvara {

// One sample's reading of the switches.
enum ChainSwitch : std::uint8_t {
  kSwitchBypass = 1,
  kSwitchMono = 2,
  kSwitchPeak = 4,
  kSwitchShelf = 8,
  kSwitchLowPass = 16,
  kSwitchPhaseFlip = 32,
};

class StereoChain {
 public:
  static constexpr std::int32_t kMaxFrames = 256;

  // Coefficients, designed once for both channels (a DcBlocker, Biquad or
  // LowPass4 passes its design); histories are kept.
  void setSampleRate(double sampleRate);
  void setInputHighPass(const DcBlockerCoefficients& designed) { designs.inputHighPass = designed; }
  void setPeak(const BiquadCoefficients& designed) { designs.peak = designed; }
  void setShelf(const BiquadCoefficients& designed) { designs.shelf = designed; }
  void setLowPass(const LowPass4Coefficients& designed) { designs.lowPass = designed; }
  void setValve(std::int32_t factor, double driveGain, double asymmetry) {
    f.valve.configure(factor, driveGain, asymmetry);
  }
  void setGains(float noise, float drift, float output) {
    noiseGain = noise;
    driftGain = drift;
    outputGain = output;
  }

  // n frames (at most kMaxFrames): x holds n [left, right] input pairs with
  // the anti-denormal offset added, switches one reading per frame; y
  // receives n [left, right] output pairs. Bypassed frames pass the pairs of
  // `bypassed` at the same places (the caller decides what a bypassed frame
  // carries) and advance nothing; mono frames run the left chain only and
  // copy it to the right.
  void process(const double* x, const double* bypassed, const std::uint8_t* switches, double* y,
               std::int32_t n);

  // Clears any history that has run away, channel by channel.
  void clearRunawayState();

  // The valve stage's kernels of another instruction set (same bits; for
  // tests and benchmarks).
  void useInstructionSet(InstructionSet set) { f.valve.useInstructionSet(set); }

 private:
  // The filters' designs, one for both channels, in the order the chain
  // runs them.
  struct Coefficients {
    DcBlockerCoefficients inputHighPass;
    HissSmootherCoefficients hiss;
    BiquadCoefficients peak, shelf;
    LowPass4Coefficients lowPass{};
    DriftCoefficients drift = driftCoefficientsFor(0.0);
    DcBlockerCoefficients dcBlocker;
  };

  // Their histories, [left, right] in the lanes of each value: the hiss
  // (HissSmoother) and the drift (NoiseSource) included.
  struct Filters {
    DcBlockerHistory<StoredPair> inputHighPass;
    HissSmootherHistory<StoredPair> hiss;
    BiquadHistory<StoredPair> peak, shelf;
    LowPass4History<StoredPair> lowPass;
    NoiseSourceHistory<StoredPair> drift;
    StereoValve valve;
    DcBlockerHistory<StoredPair> dcBlocker;
    void keepRightOf(const Filters& saved);
  };

  template <bool Mono>
  void run(const double* x, const std::uint8_t* switches, double* y, std::int32_t n);
  template <bool Mono, std::uint8_t Tone>
  void shape(const double* x, std::int32_t begin, std::int32_t end);

  Coefficients designs;
  Filters f;

  float noiseGain = 0.0f, driftGain = 0.0f, outputGain = 1.0f;

  // Each instance draws hiss and drift from its own generators, left before
  // right, so a render is reproducible whatever else runs in the process.
  GeneratorState hissSeed, driftSeed;

  // Scratch for one run: the tone-shaped input, the drift and the valve output.
  alignas(32) double shaped[kMaxFrames][2];
  alignas(32) double drift[kMaxFrames][2];
  alignas(32) double valveOut[kMaxFrames][2];
};

}  // namespace kelvara
