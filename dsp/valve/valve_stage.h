// One channel's valve stage: the saturating curve run at the oversampling
// factor, between an interpolating and a decimating anti-alias filter, followed
// by a host-rate band limiter.
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/valve/anti_alias_filter.h"
#include "dsp/valve/band_limit_filter.h"

namespace kelvara {

// The outputs of ValveStage::processStereo, in the order the stages were given.
struct StereoSample {
  double left;
  double right;
};

class ValveStage {
 public:
  // Factor 2, asymmetry 9.5, drive gain 1.25, both anti-alias filters with the
  // factor-2 set, all state zero. Throws std::bad_alloc if a filter cannot be
  // allocated; whatever was created is released again.
  ValveStage();
  ~ValveStage();
  ValveStage(const ValveStage&) = delete;
  ValveStage& operator=(const ValveStage&) = delete;

  // Once per block, before the block's first sample. Installs the anti-alias set
  // of the factor (21 to 31, 1 and values outside 1 to 32 use the factor-2
  // set). When that replaces a different set, both anti-alias histories are
  // cleared: a direct-form filter continuing from another filter's history
  // bursts. The band limiter and the delay line always keep their state; the
  // sample rate does not enter (the sets depend on the factor alone).
  void configure(std::int32_t factor, double driveGain, double asymmetry, double sampleRate);

  // The transfer curve with the stored drive gain, asymmetry and drift.
  double shape(double x) const;

  // One host sample. At factor 1 the curve runs on the input delayed by four
  // samples; otherwise on N interpolated sub-samples, of which the decimated
  // first one is kept. Allocates nothing.
  double process(double x, double drift);

  // One host sample for each of two stages, with results identical bit for bit
  // to first.process(xFirst, driftFirst) followed by second.process(xSecond,
  // driftSecond), outputs and later state alike. The two stages' sub-steps are
  // reordered so that the CPU can overlap them; stages with different sub-step
  // counts, factor 1, or one stage passed twice simply run one after the other.
  // Allocates nothing.
  static StereoSample processStereo(ValveStage& first, double xFirst, double driftFirst,
                                    ValveStage& second, double xSecond, double driftSecond);

  // Zeroes any filter or the delay line whose state has run away (NaN,
  // infinity or a magnitude no audio reaches, see runaway_history.h), so that
  // one bad sample does not silence the channel for long. Other state is left
  // exactly as it is.
  void clearRunawayState();

 private:
  template <std::int32_t N>
  double processOversampled(double x);
  template <std::int32_t N>
  static StereoSample processOversampledStereo(ValveStage& first, double xFirst, ValveStage& second,
                                               double xSecond);
  double processAtHostRate(double x);

  // One host sample at the effective factor, chosen by configure.
  using Step = double (ValveStage::*)(double);
  using StereoStep = StereoSample (*)(ValveStage&, double, ValveStage&, double);
  static Step stepFor(std::int32_t subSteps);
  static StereoStep stereoStepFor(std::int32_t subSteps);

  std::int32_t factor = 2;
  std::int32_t subSteps = 2;  // effectiveFactor(factor)
  Step step;
  StereoStep stereoStep;
  double asymmetry = 9.5;
  double driveGain = 1.25;
  double drift = 0.0;
  double delayLine[8] = {};
  // Only its value modulo 8 is used; unsigned so that its wrap-around is defined
  // and can never index below the line.
  std::uint32_t delayPosition = 0;
  std::unique_ptr<AntiAliasFilter> decimator;
  std::unique_ptr<AntiAliasFilter> interpolator;
  std::unique_ptr<BandLimitFilter> bandLimiter;
};

}  // namespace kelvara
