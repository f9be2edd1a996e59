// Hostile input and concurrency: the plug-in keeps producing sound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "stereo_block.h"

namespace {

bool allFinite(const StereoBuffer& b) {
  for (std::size_t i = 0; i < b.frames(); ++i) {
    if (!std::isfinite(b.left[i]) || !std::isfinite(b.right[i])) return false;
  }
  return true;
}

TEST(Robustness, NonFiniteInputSamplesActAsSilence) {
  host::Plugin poisoned(KELVARA_PLUGIN_PATH), clean(KELVARA_PLUGIN_PATH);
  StereoBuffer dirty = testSignal(4000), silenced = dirty;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<std::size_t, float> burst[] = {{100, nan}, {101, inf}, {102, -inf}, {900, nan}};
  for (auto [i, v] : burst) {
    dirty.left[i] = v;
    dirty.right[i + 7] = v;
    silenced.left[i] = 0.0f;
    silenced.right[i + 7] = 0.0f;
  }
  const StereoBuffer out = process(poisoned, dirty);
  EXPECT_TRUE(allFinite(out));
  EXPECT_EQ(out, process(clean, silenced));
}

TEST(Robustness, RecoversAfterParametersPoisonTheFilters) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  const StereoBuffer input = testSignal(2048);
  plugin.setParameter(13, 1.0f);  // peak equaliser in the chain
  plugin.setParameter(14, std::numeric_limits<float>::quiet_NaN());
  plugin.setParameter(2, std::numeric_limits<float>::infinity());
  process(plugin, input);
  plugin.setParameter(14, 0.4f);
  plugin.setParameter(2, 0.2f);
  process(plugin, input);  // the first block after the repair clears the histories
  const StereoBuffer out = process(plugin, input);
  EXPECT_TRUE(allFinite(out));
  float peak = 0.0f;
  for (float s : out.left) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.1f);
  EXPECT_LT(peak, 2.0f);
}

TEST(Robustness, ExtremeParameterValuesNeverCrash) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {-1.0f, 2.0f, 1e30f, -1e30f, inf, -inf, std::nanf("")};
  const StereoBuffer input = testSignal(256);
  for (float v : values) {
    for (vst::VstInt32 index = 0; index < 23; ++index) {
      if (index == 6) continue;  // bypass would hide the chain
      plugin.setParameter(index, v);
      process(plugin, input, 64);
    }
  }
  SUCCEED();
}

// Each instance owns its generators: two instances on two threads give the
// same samples as one instance alone.
TEST(Robustness, InstancesOnTwoThreadsAreIndependentAndReproducible) {
  const StereoBuffer input = testSignal(44100);
  host::Plugin reference(KELVARA_PLUGIN_PATH);
  reference.setParameter(19, 1.0f);
  reference.setParameter(22, 1.0f);
  const StereoBuffer expected = process(reference, input);

  StereoBuffer results[2];
  std::thread threads[2];
  for (int t = 0; t < 2; ++t) {
    threads[t] = std::thread([&, t] {
      host::Plugin plugin(KELVARA_PLUGIN_PATH);
      plugin.setParameter(19, 1.0f);
      plugin.setParameter(22, 1.0f);
      results[t] = process(plugin, input);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(results[0], expected);
  EXPECT_EQ(results[1], expected);
}

}  // namespace
