// The engine's audio: a block prologue that turns parameters into gains and
// coefficients, then both channels' chain over the block's frames.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "dsp/filters/biquad.h"
#include "dsp/filters/dc_blocker.h"
#include "engine/out_of_range.h"
#include "engine/processor.h"
#include "parameters/derived_values.h"
#include "parameters/oversampling.h"

namespace kelvara {

void Processor::prepareBlock() {
  const float drive = live(kDrive), boost = live(kBoost), volume = live(kVolume),
              bias = live(kBias), noise = live(kNoise), analogDrift = live(kAnalogDrift);
  const float outputGain = finiteOrClamped(outputGainFor, volume);
  const float driveGain = finiteOrClamped(driveGainFor, drive, boost);
  // Drive at -0.05 makes the drive gain exactly 0, and the noise gain infinite.
  const float noiseGain = finiteOrClamped(noiseGainFor, noise, drive, boost);
  const float driftGain = finiteOrClamped(driftGainFor, analogDrift);
  const float asymmetry = finiteOrClamped(asymmetryFor, bias);
  chain.setGains(noiseGain, driftGain, outputGain);

  // The factor is decided here, once per block, from what the adapter said.
  const std::uint32_t factor =
      oversamplingFactorFor(live(kQuality), live(kFullQualityOnRender), sampleRate,
                            processLevel == ProcessLevel::rendering);
  const double rate = sampleRate;
  chain.setValve(static_cast<std::int32_t>(factor), driveGain, asymmetry);

  if (!toneDesigned || std::memcmp(&rate, &rateOfChain, sizeof rate) != 0) {
    chain.setSampleRate(rate);
    rateOfChain = rate;
  }

  const DesignInputs inputs{rate,
                            live(kHpOn),
                            live(kHpFreq),
                            live(kPeakFreq),
                            live(kPeakGain),
                            live(kShelfFreq),
                            live(kShelfGain),
                            live(kCutoff),
                            live(kResonance)};
  if (!toneDesigned || std::memcmp(&inputs, &designInputs, sizeof inputs) != 0) {
    designInputs = inputs;
    designTone();
    toneDesigned = true;
  }

  clipReleaseCount = 0.75 * sampleRate;
}

void Processor::designTone() {
  const DesignInputs& in = designInputs;
  const double rate = in.sampleRate;
  DesignedValues& d = designedValues;

  chain.setInputHighPass(stableOrClamped<DcBlocker>(
      [&](DcBlocker& f, float hpFreq) {
        d.hpFreqHz = hpFreqHzFor(in.hpOn, hpFreq);
        f.setCorner(d.hpFreqHz, rate);
      },
      in.hpFreq));
  chain.setPeak(stableOrClamped<Biquad>(
      [&](Biquad& f, float freq, float gain) {
        d.peakFreqHz = peakFreqHzFor(freq);
        d.peakGainDb = eqGainDbFor(gain);
        f.setPeak(d.peakFreqHz, d.peakGainDb, rate);
      },
      in.peakFreq, in.peakGain));
  chain.setShelf(stableOrClamped<Biquad>(
      [&](Biquad& f, float freq, float gain) {
        d.shelfFreqHz = shelfFreqHzFor(freq);
        d.shelfGainDb = eqGainDbFor(gain);
        f.setHighShelf(d.shelfFreqHz, d.shelfGainDb, rate);
      },
      in.shelfFreq, in.shelfGain));

  // The low-pass clamps its own cutoff and resonance.
  d.cutoffHz = cutoffHzFor(in.cutoff);
  lowPassDesign.design(d.cutoffHz, in.resonance, rate);
  chain.setLowPass(lowPassDesign);
}

// Inlined into the sample loop: a call per frame costs more than the reading.
[[gnu::always_inline]] inline std::uint8_t Processor::readSwitches() const {
  std::uint8_t on = 0;
  if (live(kBypass) != 0.0f) on |= kSwitchBypass;
  if (live(kMono) == 1.0f) on |= kSwitchMono;
  if (live(kPeakOn) == 1.0f) on |= kSwitchPeak;
  if (live(kShelfOn) == 1.0f) on |= kSwitchShelf;
  if (live(kLpOn) == 1.0f) on |= kSwitchLowPass;
  if (live(kPhaseFlip) == 1.0f) on |= kSwitchPhaseFlip;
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

void Processor::holdClipIndicator(const double* y, std::int32_t n, float& indicator) {
  for (std::int32_t i = 0; i < n; ++i) {
    const double yL = finiteOrSilence(y[2 * i]);
    const double yR = finiteOrSilence(y[2 * i + 1]);
    // The clip indicator holds for three quarters of a second after the last
    // sample above full scale; the count saturates instead of wrapping.
    if (std::max(std::fabs(yL), std::fabs(yR)) > 1.0) {
      clipHoldCount = 0;
      indicator = 1.0f;
    } else {
      if (clipHoldCount < INT_MAX) ++clipHoldCount;
      if (clipHoldCount > clipReleaseCount) indicator = 0.0f;
    }
  }
}

void Processor::process(const float* const* inputs, float* const* outputs,
                        std::int32_t sampleFrames) {
  prepareBlock();
  chain.clearRunawayState();
  // The clip indicator is a working value of the block that starts lit; the
  // lamp shows where the block left it.
  float indicator = 1.0f;

  // The run's input follows the last kLatency frames of the chain's input
  // before it: a bypassed frame passes the input of kLatency frames ago.
  alignas(16) double delayed[kLatency + StereoChain::kMaxFrames][2];
  double(*const x)[2] = delayed + kLatency;
  alignas(16) double y[StereoChain::kMaxFrames][2];
  std::uint8_t switches[StereoChain::kMaxFrames];

  for (std::int32_t start = 0; start < sampleFrames; start += StereoChain::kMaxFrames) {
    const std::int32_t n = std::min(sampleFrames - start, StereoChain::kMaxFrames);
    std::memcpy(delayed, recentInput, sizeof recentInput);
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
    // Kept whether or not bypass is on, so that bypass may start at any frame.
    std::memcpy(recentInput, delayed[n], sizeof recentInput);

    chain.process(&x[0][0], &delayed[0][0], switches, &y[0][0], n);

    bool overFullScale = false;
    for (std::int32_t i = 0; i < n; ++i) {
      const double yL = finiteOrSilence(y[i][0]);
      const double yR = finiteOrSilence(y[i][1]);
      overFullScale |= std::max(std::fabs(yL), std::fabs(yR)) > 1.0;
      outputs[0][start + i] = static_cast<float>(yL);
      outputs[1][start + i] = static_cast<float>(yR);
    }
    if (overFullScale) {
      holdClipIndicator(&y[0][0], n, indicator);
    } else {
      // No sample over full scale: the count only grows, so it passed the
      // release point within the run exactly if it ends past it.
      clipHoldCount = clipHoldCount > INT_MAX - n ? INT_MAX : clipHoldCount + n;
      if (clipHoldCount > clipReleaseCount) indicator = 0.0f;
    }
  }
  if (sampleFrames > 0) clipIndicatorValue.store(indicator, std::memory_order_relaxed);
}

}  // namespace kelvara
