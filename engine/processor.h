// The effect's engine, for every plug-in format: the parameter values, both
// channels' chain and everything between a host's buffers and it, the clip
// lamp and the latency. It knows no plug-in format and never calls a host:
// an adapter hands it the values, the sample rate and whether the host
// renders offline, and calls process from the host's audio thread.
#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>

#include "dsp/chain/stereo_chain.h"
#include "dsp/filters/low_pass4.h"
#include "parameters/parameter_table.h"

namespace kelvara {

// What the host is doing with the output. Rendering (offline, or ahead of
// playback) lets "Full Quality on Render" raise the oversampling.
enum class ProcessLevel : std::uint8_t { realtime, rendering };

// The corners and gains a block's filter design settled on: the formulas'
// values, or the clamped values' where a value out of range gave no stable
// filter.
struct DesignedValues {
  float hpFreqHz = 1.0f;
  float peakFreqHz = 0.0f, peakGainDb = 0.0f;
  float shelfFreqHz = 0.0f, shelfGainDb = 0.0f;
  float cutoffHz = 0.0f;
};

class Processor {
 public:
  // Samples by which the output lags the input (the valve stage's filters);
  // bypassed output lags by as much.
  static constexpr std::int32_t kLatency = 5;

  Processor();  // every value at its default, 44100 Hz, not rendering
  Processor(const Processor&) = delete;
  Processor& operator=(const Processor&) = delete;

  // Parameter values, by index, from any thread. Writes to an index that holds
  // no value are ignored, and reads of one give 0. Reading never changes
  // anything. The audio thread reads the switches per sample and every other
  // value once per block.
  void setValue(std::int32_t index, float value);
  float value(std::int32_t index) const { return holdsValue(index) ? live(index) : 0.0f; }
  ParameterValues values() const;

  // The stream the next blocks belong to: called by the thread that processes,
  // before the first block and whenever either changes (every block is fine).
  void prepare(float sampleRate, ProcessLevel level);

  // One block of frames (none when 0 or less, but the block's parameters are
  // still taken up). inputs and outputs hold a left and a right array each;
  // they may be the same arrays.
  void process(const float* const* inputs, float* const* outputs, std::int32_t frames);

  // The clip lamp as the last block that had frames left it: 1 while the
  // output went over full scale within the last 0.75 s, else 0 (also before
  // the first block, and on a fresh instance until its output clips). Any
  // thread.
  float clipIndicator() const { return clipIndicatorValue.load(std::memory_order_relaxed); }
  // What the last block's design settled on. For the audio thread, after process.
  const DesignedValues& designed() const { return designedValues; }

 private:
  // Turns the parameters and the sample rate into every gain and coefficient
  // of the block; histories are left alone.
  void prepareBlock();
  // Designs the tone filters for both channels from what designInputs holds.
  void designTone();
  // One sample's reading of the switches.
  std::uint8_t readSwitches() const;
  // The clip hold, sample by sample, over n [left, right] outputs of the chain.
  void holdClipIndicator(const double* y, std::int32_t n, float& indicator);
  // The value of an index that holds one.
  float live(std::int32_t index) const {
    return parameterValues[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
  }

  std::array<std::atomic<float>, kNumParams> parameterValues;
  static_assert(std::atomic<float>::is_always_lock_free);

  float sampleRate = 44100.0f;
  ProcessLevel processLevel = ProcessLevel::realtime;

  // Samples since the output last went over full scale; an instance starts as
  // if that were long past, so its lamp is dark until the output really clips.
  std::int32_t clipHoldCount = INT_MAX;
  double denormalOffset = 1e-20;
  // The chain's last kLatency input frames, oldest first, [left, right] with
  // the offset added; silence before the first block. Bypassed output is the
  // input this much late, in step with the processed output.
  double recentInput[kLatency][2] = {};

  // Both channels' chain, left and right side by side.
  StereoChain chain;

  // What the tone filters were last designed from, bit for bit; a block whose
  // values are the same designs nothing.
  struct DesignInputs {
    double sampleRate;
    float hpOn, hpFreq, peakFreq, peakGain, shelfFreq, shelfGain, cutoff, resonance;
  };
  DesignInputs designInputs{};
  bool toneDesigned = false;
  double rateOfChain = 0.0;
  DesignedValues designedValues;
  LowPass4 lowPassDesign;

  // Per-block values the sample loop uses, fixed by prepareBlock.
  double clipReleaseCount = 0.0;

  // Written by the audio thread once per block, read by any thread.
  std::atomic<float> clipIndicatorValue{0.0f};
};

}  // namespace kelvara
