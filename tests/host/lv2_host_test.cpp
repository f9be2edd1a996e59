// LV2 plug-ins through the host library and lilv, checked against answers
// known in closed form: our fixtures (a fixed-block mono delay that reports
// its latency), Ardour's a-eq from Debian (a flat gain, a peak of known
// height), and Kelvara's own LV2 bundle beside its VST 2.4 module.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "host/load_error.h"
#include "host/lv2/lv2_plugin.h"
#include "host/open_plugin.h"
#include "measure/aliasing.h"
#include "measure/comparison.h"
#include "measure/cpu_cost.h"
#include "measure/frequency_response.h"
#include "measure/harmonics.h"
#include "measure/plugin_probe.h"
#include "tests/support/binaries_under_test.h"

namespace {

constexpr double kRate = 48000.0;
const char* kDelay = "urn:kelvara-tests:mono-delay";
const char* kAEq = "urn:ardour:a-eq";

host::InstanceSettings settings(int block = 512,
                                host::ProcessLevel level = host::ProcessLevel::realtime) {
  return {kRate, block, level};
}

void set(host::PluginInstance& plugin, const std::string& name, double value) {
  const int position = plugin.findParameter(name);
  ASSERT_GE(position, 0) << name;
  plugin.setParameterValue(position, value);
}

bool installed(const char* bundle) { return std::filesystem::exists(bundle); }

TEST(Lv2Host, MonoPluginRunsAsDualMonoWithItsLatencyReported) {
  host::Lv2Plugin delay(kDelay, settings(64));
  EXPECT_EQ(delay.formatName(), "LV2");
  EXPECT_EQ(delay.name(), "Fixed-block mono delay");
  EXPECT_TRUE(delay.dualMono());
  EXPECT_EQ(delay.inputChannels(), 2);
  EXPECT_EQ(delay.outputChannels(), 2);
  EXPECT_NE(delay.audioMapping().find("dual mono"), std::string::npos);

  // By symbol and by name, in its own units and range.
  ASSERT_EQ(delay.parameterCount(), 1);
  EXPECT_EQ(delay.findParameter("delay"), 0);
  EXPECT_EQ(delay.findParameter("DELAY"), 0);
  const auto range = delay.parameterRange(0);
  EXPECT_EQ(range.minimum, 0.0);
  EXPECT_EQ(range.maximum, 64.0);
  EXPECT_EQ(range.defaultValue, 16.0);
  EXPECT_TRUE(range.pluginUnits);
  EXPECT_EQ(delay.parameterValue(0), 16.0);

  // Each channel through its own instance: impulses at 0 (left) and 5
  // (right) come out 23 frames later, each on its own side.
  delay.setParameterValue(0, 23.0);
  delay.activate(kRate, 64);
  EXPECT_EQ(delay.latency(), 23);
  std::vector<float> inL(64), inR(64), outL(64), outR(64);
  inL[0] = 1.0f;
  inR[5] = 0.5f;
  float* in[] = {inL.data(), inR.data()};
  float* out[] = {outL.data(), outR.data()};
  delay.process(in, out, 64);
  for (int i = 0; i < 64; ++i) {
    EXPECT_EQ(outL[i], i == 23 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(outR[i], i == 28 ? 0.5f : 0.0f) << i;
  }
}

// The fixture insists on blocks of exactly the maximum length (it answers
// NaN otherwise): the probe's blocks of 100 end short, and still the delay
// is a flat wire once its reported latency is compensated.
TEST(Lv2Host, FixedBlockPluginMeasuresAsACompensatedWire) {
  for (double frames : {0.0, 7.0, 64.0}) {
    SCOPED_TRACE(frames);
    auto plugin = host::openPlugin(kDelay, settings(100));
    set(*plugin, "Delay", frames);
    measure::PluginProbe probe(*plugin, kRate, 100);
    EXPECT_EQ(probe.latency(), static_cast<int>(frames));
    const auto r = measure::measureFrequencyResponse(probe);
    for (const measure::ResponsePoint& p : r.lineGains) {
      ASSERT_NEAR(p.gainDb, 0.0, 1e-6) << p.hz << " Hz";
    }
    EXPECT_NEAR(r.residualDelay, 0.0, 0.05);
  }
}

TEST(Lv2Host, BundlePathFindsTheBundlesPlugin) {
  host::Lv2Plugin kelvara(KELVARA_LV2_BUNDLE, settings());
  EXPECT_EQ(kelvara.name(), "Kelvara");
  EXPECT_FALSE(kelvara.dualMono());
  EXPECT_EQ(kelvara.inputChannels(), 2);
  EXPECT_EQ(kelvara.outputChannels(), 2);
  EXPECT_EQ(host::formatOf(std::string(KELVARA_LV2_BUNDLE) + "/"), host::PluginFormat::lv2);
}

TEST(Lv2Host, RefusesWhatItCannotHost) {
  const struct {
    std::string plugin;
    std::vector<std::string> message;
  } cases[] = {
      {"urn:kelvara-tests:needs-worker",
       {"requires LV2 features this host does not offer",
        "http://lv2plug.in/ns/ext/worker#schedule", "urn:kelvara-tests:unoffered",
        "urn:kelvara-tests:unoffered-option (option)"}},
      {"urn:kelvara-tests:absent", {"no installed LV2 plug-in has this URI"}},
      {"/nonexistent/x.lv2", {"no such LV2 bundle folder"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plugin);
    try {
      host::openPlugin(c.plugin, settings());
      ADD_FAILURE() << "loaded";
    } catch (const host::LoadError& e) {
      const std::string message = e.what();
      for (const std::string& part : c.message) {
        EXPECT_NE(message.find(part), std::string::npos) << message;
      }
      // Offered features are not listed as missing.
      EXPECT_EQ(message.find("urid#map"), std::string::npos) << message;
    }
  }
}

// Ardour's equaliser: with every filter off it is its master gain, flat;
// with one peak on, the response at the peak's centre is the peak's gain.
TEST(Lv2Peer, ArdourEqualiserHasItsClosedFormResponse) {
  if (!installed("/usr/lib/lv2/a-eq.lv2")) GTEST_SKIP() << "ardour-lv2-plugins is not installed";
  const char* toggles[] = {"filtogl", "filtog1", "filtog2", "filtog3", "filtog4", "filtogh"};
  {
    auto eq = host::openPlugin(kAEq, settings());
    for (const char* t : toggles) set(*eq, t, 0.0);
    set(*eq, "master", -6.0);
    measure::PluginProbe probe(*eq, kRate, 512);
    EXPECT_EQ(eq->audioMapping().empty(), false);
    const auto r = measure::measureFrequencyResponse(probe);
    for (const measure::ResponsePoint& p : r.lineGains) {
      ASSERT_NEAR(p.gainDb, -6.0, 0.01) << p.hz << " Hz";
    }
    EXPECT_NEAR(r.residualDelay, 0.0, 0.05);
    EXPECT_LT(measure::measureHarmonics(probe).thdDb, -100.0);
  }
  {
    auto eq = host::openPlugin(kAEq, settings());
    for (const char* t : toggles) set(*eq, t, 0.0);
    set(*eq, "filtog2", 1.0);
    set(*eq, "freq2", 1000.0);
    set(*eq, "g2", 9.0);
    measure::PluginProbe probe(*eq, kRate, 512);
    const auto r = measure::measureFrequencyResponse(probe);
    EXPECT_NEAR(measure::gainAt(r, 1000.0), 9.0, 0.1);
    EXPECT_NEAR(measure::gainAt(r, 40.0), 0.0, 0.2);  // far below the peak
  }
}

// Kelvara's LV2 edition sounds as its VST 2.4 module does; freewheeling is
// its offline level, where "Full Quality on Render" raises the factor.
TEST(Lv2Kelvara, MeasuresAsItsVst2ModuleAndFreewheelsOffline) {
  const auto measureOne = [](const std::string& path, host::ProcessLevel level, double quality) {
    auto plugin = host::openPlugin(path, settings(512, level));
    set(*plugin, "Noise", 0.0);
    set(*plugin, "Analog Drift", 0.0);
    set(*plugin, "Quality", quality);
    measure::PluginProbe probe(*plugin, kRate, 512);
    EXPECT_EQ(probe.latency(), 5);
    struct {
      measure::FrequencyResponse response;
      double thd;
      double alias;
    } m{measure::measureFrequencyResponse(probe), measure::measureHarmonics(probe).thdDb,
        measure::measureAliasing(probe, 9000.0).strongestDb};
    return m;
  };
  const auto lv2 = measureOne(KELVARA_LV2_BUNDLE, host::ProcessLevel::realtime, 0.16);
  const auto vst2 = measureOne(support::pluginPath(), host::ProcessLevel::realtime, 0.16);
  ASSERT_EQ(lv2.response.lineGains.size(), vst2.response.lineGains.size());
  for (std::size_t i = 0; i < lv2.response.lineGains.size(); ++i) {
    ASSERT_NEAR(lv2.response.lineGains[i].gainDb, vst2.response.lineGains[i].gainDb, 0.001);
  }
  EXPECT_NEAR(lv2.thd, vst2.thd, 0.05);
  EXPECT_NEAR(lv2.alias, vst2.alias, 0.5);

  // "Quality" 0 is factor 1, which folds its third harmonic straight back;
  // freewheeling, "Full Quality on Render" makes it factor 32, as the VST 2.4
  // module's offline level does.
  const auto factorOne = measureOne(KELVARA_LV2_BUNDLE, host::ProcessLevel::realtime, 0.0);
  const auto offline = measureOne(KELVARA_LV2_BUNDLE, host::ProcessLevel::offline, 0.0);
  const auto vst2Offline = measureOne(support::pluginPath(), host::ProcessLevel::offline, 0.0);
  EXPECT_GT(factorOne.alias - lv2.alias, 40.0);
  EXPECT_LT(offline.alias, factorOne.alias - 40.0);
  EXPECT_NEAR(offline.alias, vst2Offline.alias, 0.5);
}

TEST(CpuCost, IsPositiveAndFiniteForEachContender) {
  auto lv2 = host::openPlugin(KELVARA_LV2_BUNDLE, settings());
  auto vst2 = host::openPlugin(support::pluginPath(), settings());
  auto delay = host::openPlugin(kDelay, settings());
  measure::CpuSetup setup;
  setup.seconds = 0.5;
  setup.segmentSeconds = 0.1;
  const auto costs = measure::measureCpuCost({lv2.get(), vst2.get(), delay.get()}, setup);
  ASSERT_EQ(costs.size(), 3u);
  for (const measure::CpuCost& c : costs) {
    EXPECT_GT(c.msPerSecond, 0.0);
    EXPECT_TRUE(std::isfinite(c.msPerSecond));
    EXPECT_EQ(c.segments, 5);
    EXPECT_EQ(c.blockSize, 512);
  }
}

}  // namespace
