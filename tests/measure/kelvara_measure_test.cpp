// The analyser on Kelvara.so: bypassed it must show a perfect wire, and its
// oversampling factor must show in the aliasing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "measure/aliasing.h"
#include "measure/frequency_response.h"
#include "measure/harmonics.h"
#include "measure/plugin_conditions.h"
#include "tests/measure/measured_plugin.h"
#include "tests/support/binaries_under_test.h"

namespace {

TEST(KelvaraBypassed, IsFlatWithoutDistortionOrAliases) {
  MeasuredPlugin kelvara(support::pluginPath(), {{"Bypass", 1.0f}});

  const auto r = measure::measureFrequencyResponse(kelvara.probe());
  for (const measure::ResponsePoint& p : r.lineGains) {
    ASSERT_NEAR(p.gainDb, 0.0, 0.01) << p.hz << " Hz";
  }
  // Bypassed, the signal is as late as the plug-in reports, as the processed
  // one is: after compensation the impulse comes on time.
  EXPECT_EQ(kelvara.probe().latency(), 5);
  EXPECT_NEAR(r.residualDelay, 0.0, 0.05);

  const auto h = measure::measureHarmonics(kelvara.probe());
  EXPECT_LT(h.thdDb, -120.0);
  EXPECT_LT(h.thdNDb, -120.0);

  for (double tone : {5000.0, 9000.0}) {
    SCOPED_TRACE(tone);
    EXPECT_LT(measure::measureAliasing(kelvara.probe(), tone).strongestDb, -140.0);
  }
}

// Quality 0 runs the valve curve at the host rate (factor 1); the default
// 0.16 runs it at 4 × the rate. At the real-time level the offline render
// factor stays out of it.
TEST(KelvaraOversampling, FactorFourKeepsTheStrongestAliasFortyDbBelowFactorOne) {
  MeasuredPlugin factorOne(support::pluginPath(), {{"Quality", 0.0f}});
  MeasuredPlugin factorFour(support::pluginPath());
  const auto one = measure::measureAliasing(factorOne.probe(), 9000.0, -6.0);
  const auto four = measure::measureAliasing(factorFour.probe(), 9000.0, -6.0);
  EXPECT_GT(one.strongestDb - four.strongestDb, 40.0)
      << "factor 1: " << one.strongestDb << " dB, factor 4: " << four.strongestDb << " dB";
  // At factor 1 the curve's third harmonic, 27 kHz, folds straight back.
  EXPECT_THAT(one.explainedBy, testing::Contains(3));
}

TEST(KelvaraConditions, NamesTheRandomSourcesThatAreOn) {
  struct Case {
    MeasuredPlugin::Settings settings;
    std::vector<std::string> on;
  };
  const std::vector<Case> cases = {
      {{}, {"Noise", "Analog Drift"}},
      {{{"Noise", 0.0f}}, {"Analog Drift"}},
      {{{"Analog Drift", 0.0f}}, {"Noise"}},
      {{{"Noise", 0.0f}, {"Analog Drift", 0.0f}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.on));
    MeasuredPlugin kelvara(support::pluginPath(), c.settings);
    const measure::Conditions conditions =
        measure::describe(kelvara.plugin(), kRate, 512, false, {});
    std::vector<std::string> on;
    for (const auto& source : conditions.randomSources) on.push_back(source.name);
    EXPECT_EQ(on, c.on);
    EXPECT_EQ(conditions.product, "Kelvara v1.0");
    EXPECT_EQ(conditions.latency, 5);
  }
}

}  // namespace
