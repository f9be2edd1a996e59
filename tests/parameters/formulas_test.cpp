// Each formula that turns a normalised value into a physical one, against its
// closed form at the ends of its range and at the worked values the editor's
// read-outs show for the defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "parameters/derived_values.h"
#include "parameters/parameter_table.h"
#include "parameters/value_in_units.h"

namespace {

using namespace kelvara;

double decibelsOf(double gain) { return 20.0 * std::log10(gain); }

struct Case {
  const char* what;
  float actual;
  double expected;
  double tolerance;  // 0: the float nearest the closed form, exactly
};

void check(const Case& c) {
  SCOPED_TRACE(c.what);
  if (c.tolerance == 0.0) {
    EXPECT_EQ(c.actual, static_cast<float>(c.expected));
  } else {
    EXPECT_NEAR(c.actual, c.expected, c.tolerance);
  }
}

TEST(Formulas, FrequenciesSpanTheirRanges) {
  const Case cases[] = {
      {"Cutoff 0", cutoffHzFor(0.0f), 1000.0, 0},
      {"Cutoff 1", cutoffHzFor(1.0f), 20000.0, 0},
      {"Cutoff 0.5", cutoffHzFor(0.5f), 10500.0, 0},
      {"HP Freq 0, HP On", hpFreqHzFor(1.0f, 0.0f), 1.0, 0},
      {"HP Freq 1, HP On", hpFreqHzFor(1.0f, 1.0f), 1000.0, 0},
      {"HP Freq 1, HP Off", hpFreqHzFor(0.0f, 1.0f), 1.0, 0},
      {"HP Freq 1, HP On 0.5", hpFreqHzFor(0.5f, 1.0f), 1.0, 0},
      {"HP Freq corner 1 whatever the switch", hpCornerHzFor(1.0f), 1000.0, 0},
      {"Peak Freq 0", peakFreqHzFor(0.0f), 100.0, 0},
      {"Peak Freq 1", peakFreqHzFor(1.0f), 5000.0, 0},
      // 0.4³ · 4900 + 100 = 413.6 Hz, shown as 0.41 kHz.
      {"Peak Freq 0.4", peakFreqHzFor(0.4f), 413.6, 1e-3},
      {"Shelf Freq 0", shelfFreqHzFor(0.0f), 1000.0, 0},
      {"Shelf Freq 0.5", shelfFreqHzFor(0.5f), 5500.0, 0},
      {"Shelf Freq 1", shelfFreqHzFor(1.0f), 10000.0, 0},
      {"20000 Hz in kHz", kilohertz(20000.0f), 20.0, 0},
  };
  for (const Case& c : cases) check(c);
}

TEST(Formulas, GainsAndTheirDecibels) {
  const Case cases[] = {
      {"EQ gain 0", eqGainDbFor(0.0f), -15.0, 0},
      {"EQ gain 0.5", eqGainDbFor(0.5f), 0.0, 0},
      {"EQ gain 1", eqGainDbFor(1.0f), 15.0, 0},
      // Drive 0.2: 5 · 0.2 + 0.25 = 1.25, about 1.94 dB; Boost multiplies the
      // drive term by 5: 5.25, about 14.4 dB.
      {"drive gain 0.2", driveGainFor(0.2f, 0.0f), 1.25, 1e-6},
      {"drive gain 0.2 boosted", driveGainFor(0.2f, 1.0f), 5.25, 1e-6},
      {"drive dB 0.2", driveGainDbFor(0.2f, 0.0f), 1.94, 0.005},
      {"drive dB 0.2 boosted", driveGainDbFor(0.2f, 1.0f), 14.4, 0.05},
      {"drive dB 0.2 boosted, closed form", driveGainDbFor(0.2f, 1.0f), decibelsOf(5.25), 1e-5},
      {"drive gain 1 boosted", driveGainFor(1.0f, 1.0f), 25.25, 0},
      // Volume 0.5 is unity gain exactly: 8 · 0.5³.
      {"output gain 0.5", outputGainFor(0.5f), 1.0, 0},
      {"output gain 1", outputGainFor(1.0f), 8.0, 0},
      {"output dB 0.5", outputGainDbFor(0.5f), 0.0, 0},
      {"output dB 1", outputGainDbFor(1.0f), decibelsOf(8.0), 1e-5},
      // Noise and drift read-outs: 0.01 n² and 0.25 d³, floored at -120 dB.
      {"noise dB 0.12", noiseDbFor(0.12f), -77.0, 0.5},
      {"noise dB 1", noiseDbFor(1.0f), decibelsOf(0.010001), 1e-4},
      {"noise dB 0", noiseDbFor(0.0f), -120.0, 1e-4},
      {"drift dB 0.155", driftDbFor(0.155f), -61.0, 0.5},
      {"drift dB 0", driftDbFor(0.0f), -120.0, 1e-4},
      {"noise gain", noiseGainFor(0.5f, 0.2f, 0.0f), 0.25 / 1.25, 1e-7},
      {"drift gain", driftGainFor(0.5f), 0.125, 0},
      {"asymmetry 0", asymmetryFor(0.0f), 2.0, 0},
      {"asymmetry 0.5", asymmetryFor(0.5f), 9.5, 0},
      {"asymmetry 1", asymmetryFor(1.0f), 32.0, 0},
  };
  for (const Case& c : cases) check(c);
  EXPECT_EQ(outputGainDbFor(0.0f), -std::numeric_limits<float>::infinity());
}

// What the editor's read-outs show for the defaults, at 44100 Hz outside
// offline rendering, with two decimals (Noise and Drift, about -77 and -61
// dB, are checked above).
TEST(Formulas, ReadOutsOfTheDefaults) {
  struct Readout {
    ParameterIndex index;
    const char* text;
  };
  const Readout readouts[] = {
      {kHpFreq, "1.00"},  {kPeakFreq, "0.41"}, {kShelfFreq, "5.50"},
      {kCutoff, "20.00"}, {kPeakGain, "0.00"}, {kShelfGain, "0.00"},
      {kDrive, "1.94"},   {kVolume, "0.00"},   {kQuality, "176.40"},  // 4 × 44.1 kHz
  };
  for (const Readout& r : readouts) {
    char text[32];
    std::snprintf(text, sizeof text, "%2.2f",
                  static_cast<double>(valueInUnits(r.index, kDefaultValues, 44100.0f, false)));
    EXPECT_STREQ(text, r.text) << parameterRow(r.index).name;
  }
  for (std::int32_t index : {std::int32_t{kResonance}, std::int32_t{kBias},
                             std::int32_t{kClipIndicator}, std::int32_t{kNumParams}, -1}) {
    EXPECT_EQ(valueInUnits(index, kDefaultValues, 44100.0f, false), 0.0f) << index;
  }
}

// Units come from the values alone: Boost moves the Drive read-out, HP On
// does not move the HP Freq one, rendering raises the Quality one.
TEST(Formulas, ReadOutsFollowTheValuesTheyDependOn) {
  ParameterValues values = kDefaultValues;
  values[kBoost] = 1.0f;
  EXPECT_NEAR(valueInUnits(kDrive, values, 44100.0f, false), decibelsOf(5.25), 1e-5);
  values[kHpFreq] = 1.0f;
  values[kHpOn] = 0.0f;
  EXPECT_EQ(valueInUnits(kHpFreq, values, 44100.0f, false), 1000.0f);
  EXPECT_FLOAT_EQ(valueInUnits(kQuality, values, 44100.0f, true), 32 * 44.1f);
  values[kFullQualityOnRender] = 0.0f;
  EXPECT_FLOAT_EQ(valueInUnits(kQuality, values, 44100.0f, true), 4 * 44.1f);
}

}  // namespace
