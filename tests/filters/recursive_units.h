// The engine's recursive parts, each with a design to run under and one step,
// for the typed suites whose behaviour holds for all of them. Filters take the
// sample; the generators ignore it and draw from the seed, as the chain runs
// them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dsp/filters/biquad.h"
#include "dsp/filters/dc_blocker.h"
#include "dsp/filters/low_pass4.h"
#include "dsp/sources/drift_coefficients.h"
#include "dsp/sources/generator_state.h"
#include "dsp/sources/hiss_smoother.h"
#include "dsp/sources/noise_source.h"
#include "dsp/valve/anti_alias_coefficients.h"
#include "dsp/valve/anti_alias_filter.h"
#include "dsp/valve/band_limit_filter.h"
#include "dsp/valve/valve_stage.h"
#include "tests/support/white_noise.h"

namespace kelvara::test {

// A valve stage run at one oversampling factor, as a type of its own.
template <std::int32_t Factor>
struct ValveStageAt : ValveStage {};

inline void design(DcBlocker& f) { f.setCorner(5.0, 44100.0); }
inline void design(Biquad& f) { f.setPeak(1000.0, 9.0, 44100.0); }
inline void design(LowPass4& f) { f.design(2000.0, 1.0, 44100.0); }
inline void design(HissSmoother& h) { h.setSampleRate(48000.0); }
inline void design(NoiseSource& s) { s.load(driftCoefficientsFor(96000.0)); }
inline void design(AntiAliasFilter& f) { f.setCoefficients(antiAliasCoefficientsFor(8)); }
inline void design(BandLimitFilter&) {}  // constant coefficients
template <std::int32_t Factor>
void design(ValveStageAt<Factor>& v) {
  v.configure(Factor, 2.0, 5.0, 44100.0);
}

inline double step(DcBlocker& f, double x, GeneratorState&) { return f.process(x); }
inline double step(Biquad& f, double x, GeneratorState&) { return f.process(x); }
inline double step(LowPass4& f, double x, GeneratorState&) { return f.process(x); }
inline double step(HissSmoother& h, double, GeneratorState& seed) { return h.next(seed); }
inline double step(NoiseSource& s, double, GeneratorState& seed) { return s.next(seed); }
inline double step(AntiAliasFilter& f, double x, GeneratorState&) { return f.process(x); }
inline double step(BandLimitFilter& f, double x, GeneratorState&) { return f.process(x); }
template <std::int32_t Factor>
double step(ValveStageAt<Factor>& v, double x, GeneratorState&) {
  return v.process(x, 0.01);
}

// Runs a unit through count steps of noise and draws.
template <typename Unit>
void runBusy(Unit& unit, std::size_t count, unsigned noiseSeed) {
  GeneratorState seed;
  for (double x : support::whiteNoise(count, 0.9, noiseSeed)) step(unit, x, seed);
}

// Two units alike in every bit of state answer the same input and draws with
// the same outputs, bit for bit.
template <typename Unit>
void expectRunAlike(Unit& a, Unit& b) {
  const std::vector<double> input = support::whiteNoise(256, 0.9, 101);
  GeneratorState seedA, seedB;
  for (std::size_t n = 0; n < input.size(); ++n) {
    ASSERT_EQ(step(a, input[n], seedA), step(b, input[n], seedB)) << "step " << n;
  }
}

}  // namespace kelvara::test
