// The oversampling factor by sample-rate band, "Quality", the host's render
// state and "Full Quality on Render", and the rate the Quality read-out shows.
#include "parameters/oversampling.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using kelvara::oversampledRateKhzFor;
using kelvara::oversamplingFactorFor;

struct FactorCase {
  float sampleRate;
  float quality;
  bool rendering;
  float fullQualityOnRender;
  std::uint32_t factor;
};

TEST(Oversampling, FactorByBandQualityAndRenderState) {
  const FactorCase cases[] = {
      {44100, 0.0f, false, 1, 1},
      {44100, 0.16f, false, 1, 4},
      {44100, 0.5f, false, 1, 10},
      {44100, 1.0f, false, 1, 20},
      {96000, 1.0f, false, 1, 10},
      {96000, 0.0f, false, 1, 1},
      {192000, 1.0f, false, 1, 5},
      {192000, 0.5f, false, 1, 3},
      {64999, 1.0f, false, 1, 20},
      {65000, 1.0f, false, 1, 10},
      {130000, 1.0f, false, 1, 5},
      {44100, 0.16f, true, 1, 32},
      {96000, 0.16f, true, 1, 16},
      {192000, 0.16f, true, 0.5f, 8},
      {44100, 0.16f, true, 0, 4},  // "Full Quality on Render" off: "Quality" rules
      {96000, 0.5f, true, 0, 5},
      // Outside 0..1 the integer part of floor(q · 19) + 1.25 stands, wrapped
      // as an unsigned value; the valve stage runs such factors as 2.
      {44100, 2.0f, false, 1, 39},
      {44100, -1.0f, false, 1, 4294967279u},
  };
  for (const FactorCase& c : cases) {
    EXPECT_EQ(oversamplingFactorFor(c.quality, c.fullQualityOnRender, c.sampleRate, c.rendering),
              c.factor)
        << c.sampleRate << " Hz, Quality " << c.quality << (c.rendering ? ", rendering" : "");
  }
}

TEST(Oversampling, ValuesNoIntegerHoldsGiveZero) {
  EXPECT_EQ(oversamplingFactorFor(std::nanf(""), 1, 44100, false), 0u);
  EXPECT_EQ(oversamplingFactorFor(1e30f, 1, 44100, false), 0u);
}

TEST(Oversampling, TheReadOutShowsTheOversampledRateInKilohertz) {
  EXPECT_FLOAT_EQ(oversampledRateKhzFor(4, 44100.0f), 176.4f);
  EXPECT_FLOAT_EQ(oversampledRateKhzFor(20, 44100.0f), 882.0f);
  EXPECT_FLOAT_EQ(oversampledRateKhzFor(16, 96000.0f), 1536.0f);
}

}  // namespace
