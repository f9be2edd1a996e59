// The VST3 edition renders what the VST 2.4 plug-in renders, sample for
// sample: the same input, settings and block sizes through Kelvara.so (our
// VST 2.4 host) and through the bundle (our VST3 host), at the real-time and
// the offline level, with parameter changes arriving with blocks. Every case
// runs in a process of its own (ctest), and both modules render the same
// number of samples, so their process-wide noise generators stay in step.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/vst2/plugin_host.h"
#include "host/vst3/vst3_plugin.h"
#include "parameters/parameter_index.h"
#include "tests/support/white_noise.h"
#include "tests/vst3/vst3_bundle.h"

namespace vst3_test {
namespace {

using kelvara::ParameterIndex;

struct Setting {
  ParameterIndex index;
  float value;
};

struct RenderCase {
  const char* name;
  std::vector<Setting> settings;  // before the first block
  int blockSize;
  host::ProcessLevel level;
};

void PrintTo(const RenderCase& c, std::ostream* out) { *out << c.name; }

// A change that comes with block `block`: in VST3 as two points, the last of
// which is the value, at frames offset and later; in VST 2.4 set before the block.
struct TimedChange {
  int block;
  ParameterIndex index;
  float value;
  int offset;
};

const std::vector<TimedChange> kChanges = {
    {1, kelvara::kDrive, 0.9f, 0},  {2, kelvara::kCutoff, 0.3f, 7},
    {2, kelvara::kLpOn, 1.0f, 1},   {3, kelvara::kQuality, 0.7f, 0},
    {4, kelvara::kPeakOn, 1.0f, 3}, {4, kelvara::kPeakGain, 0.9f, 0},
    {5, kelvara::kMono, 1.0f, 2},   {6, kelvara::kBypass, 1.0f, 0},
    {7, kelvara::kBypass, 0.0f, 5}, {7, kelvara::kPhaseFlip, 1.0f, 0},
    {8, kelvara::kVolume, 0.8f, 0}, {9, kelvara::kFullQualityOnRender, 0.0f, 1},
};

class Vst3Render : public ::testing::TestWithParam<RenderCase> {};

TEST_P(Vst3Render, EqualsTheVst2PluginBitForBit) {
  const RenderCase& c = GetParam();
  constexpr double kRate = 48000.0;
  constexpr int kBlocks = 12;
  const int frames = c.blockSize * kBlocks;

  host::HostSettings vst2Settings;
  vst2Settings.sampleRate = static_cast<float>(kRate);
  vst2Settings.blockSize = c.blockSize;
  host::Plugin vst2(support::pluginPath(), vst2Settings);
  host::InstanceSettings vst3Settings;
  vst3Settings.sampleRate = kRate;
  vst3Settings.blockSize = c.blockSize;
  host::Vst3Plugin vst3(bundlePath(), vst3Settings);
  for (host::PluginInstance* plugin :
       {static_cast<host::PluginInstance*>(&vst2), static_cast<host::PluginInstance*>(&vst3)}) {
    plugin->setProcessLevel(c.level);
  }
  for (const Setting& s : c.settings) {
    vst2.setParameter(s.index, s.value);
    vst3.setParameterValue(vst3.findParameter(vst2.parameterName(s.index)), s.value);
  }
  vst2.activate(kRate, c.blockSize);
  vst3.activate(kRate, c.blockSize);

  // Loud enough to drive the valve stage into clipping now and then.
  const std::vector<double> left = support::whiteNoise(frames, 1.2, 5);
  const std::vector<double> right = support::whiteNoise(frames, 0.7, 6);
  StereoBlock a(c.blockSize), b(c.blockSize);
  long differing = 0;
  for (int block = 0; block < kBlocks; ++block) {
    std::vector<host::Vst3Plugin::ParamChange> changes;
    for (const TimedChange& t : kChanges) {
      if (t.block != block) continue;
      vst2.setParameter(t.index, t.value);
      const auto id = static_cast<Steinberg::Vst::ParamID>(t.index);
      const int first = std::min(t.offset, c.blockSize - 1);
      changes.push_back({first, id, 0.5 * t.value});
      changes.push_back({std::min(first + 1, c.blockSize - 1), id, t.value});
    }
    for (int n = 0; n < c.blockSize; ++n) {
      const auto i = static_cast<std::size_t>(block * c.blockSize + n);
      a.inL[n] = b.inL[n] = static_cast<float>(left[i]);
      a.inR[n] = b.inR[n] = static_cast<float>(right[i]);
    }
    vst2.processReplacing(a.in.data(), a.out.data(), c.blockSize);
    ASSERT_EQ(vst3.processBlock(b.in.data(), b.out.data(), c.blockSize, changes),
              Steinberg::kResultOk);
    for (int n = 0; n < c.blockSize; ++n) {
      differing += std::memcmp(&a.outL[n], &b.outL[n], sizeof(float)) != 0;
      differing += std::memcmp(&a.outR[n], &b.outR[n], sizeof(float)) != 0;
    }
  }
  EXPECT_EQ(differing, 0) << "of " << 2 * frames << " samples";
}

const std::vector<Setting> kDefaults{};
const std::vector<Setting> kHot{
    {kelvara::kDrive, 0.7f}, {kelvara::kBoost, 1.0f}, {kelvara::kBias, 0.8f}};
const std::vector<Setting> kFilters{{kelvara::kHpOn, 1.0f},    {kelvara::kHpFreq, 0.6f},
                                    {kelvara::kShelfOn, 1.0f}, {kelvara::kShelfGain, 0.2f},
                                    {kelvara::kLpOn, 1.0f},    {kelvara::kResonance, 0.8f},
                                    {kelvara::kNoise, 0.6f},   {kelvara::kAnalogDrift, 0.9f}};

INSTANTIATE_TEST_SUITE_P(
    SettingsBlocksAndLevels, Vst3Render,
    ::testing::Values(RenderCase{"DefaultsRealtime1", kDefaults, 1, host::ProcessLevel::realtime},
                      RenderCase{"DefaultsOffline64", kDefaults, 64, host::ProcessLevel::offline},
                      RenderCase{"HotRealtime256", kHot, 256, host::ProcessLevel::realtime},
                      RenderCase{"HotOffline100", kHot, 100, host::ProcessLevel::offline},
                      RenderCase{"FiltersRealtime37", kFilters, 37, host::ProcessLevel::realtime},
                      RenderCase{"FiltersOffline1024", kFilters, 1024,
                                 host::ProcessLevel::offline}),
    [](const ::testing::TestParamInfo<RenderCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vst3_test
