// One channel's valve stage: the saturating curve run at the oversampling
// factor, between an interpolating and a decimating anti-alias filter, followed
// by a host-rate band limiter. Host sample by host sample, each sub-step's
// interpolator step, curve and decimator step in turn: the plain order that
// StereoValve's block-wise kernels must reproduce bit for bit.
#pragma once

#include <cstdint>
#include <memory>

#include "dsp/valve/anti_alias_filter.h"
#include "dsp/valve/band_limit_filter.h"

namespace kelvara {
inline namespace KELVARA_ISA {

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

  // Zeroes any filter or the delay line whose state has run away (NaN,
  // infinity or a magnitude no audio reaches, see runaway_history.h), so that
  // one bad sample does not silence the channel for long. Other state is left
  // exactly as it is.
  void clearRunawayState();

 private:
  template <std::int32_t N>
  double processOversampled(double x);  // factors up to 8
  double processOversampledLong(double x);
  double processAtHostRate(double x);

  // One host sample at the effective factor, chosen by configure.
  using Step = double (ValveStage::*)(double);
  static Step stepFor(std::int32_t subSteps);

  std::int32_t factor = 2;
  std::int32_t subSteps = 2;  // effectiveFactor(factor)
  Step step;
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

}  // namespace KELVARA_ISA
}  // namespace kelvara
