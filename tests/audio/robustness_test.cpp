// Hostile input and concurrency: the plug-in keeps producing sound.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "parameters/parameter_index.h"
#include "tests/audio/stereo_block.h"
#include "tests/support/binaries_under_test.h"

namespace {

using namespace kelvara;

bool allFinite(const StereoBuffer& b) {
  for (std::size_t i = 0; i < b.frames(); ++i) {
    if (!std::isfinite(b.left[i]) || !std::isfinite(b.right[i])) return false;
  }
  return true;
}

// A sample no audio reaches, non-finite or far beyond +120 dBFS, enters as
// silence: the output is exactly that of the input with zeros in its place,
// so it is back to what it would have been the moment the burst ends.
TEST(Robustness, NonFiniteAndHugeInputSamplesActAsSilence) {
  host::Plugin poisoned(support::pluginPath()), clean(support::pluginPath());
  StereoBuffer dirty = testSignal(4000), silenced = dirty;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::pair<std::size_t, float> burst[] = {
      {100, nan},    {101, inf},     {102, -inf},   {900, nan},     {1500, 1e10f},
      {1501, 1e20f}, {1502, -1e20f}, {2600, 1e38f}, {2601, -3e38f}, {3000, 2e6f}};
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
  host::Plugin plugin(support::pluginPath());
  const StereoBuffer input = testSignal(2048);
  plugin.setParameter(kPeakOn, 1.0f);  // peak equaliser in the chain
  plugin.setParameter(kPeakFreq, std::numeric_limits<float>::quiet_NaN());
  plugin.setParameter(kDrive, std::numeric_limits<float>::infinity());
  process(plugin, input);
  plugin.setParameter(kPeakFreq, 0.4f);
  plugin.setParameter(kDrive, 0.2f);
  process(plugin, input);  // the first block after the repair clears the histories
  const StereoBuffer out = process(plugin, input);
  EXPECT_TRUE(allFinite(out));
  float peak = 0.0f;
  for (float s : out.left) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.1f);
  EXPECT_LT(peak, 2.0f);
}

// Any value of any one parameter, with every tone filter in the chain: finite
// input gives finite output, in the block the value arrives and after.
TEST(Robustness, OutOfRangeParametersNeverGiveNonFiniteOutput) {
  host::Plugin plugin(support::pluginPath());
  for (vst::VstInt32 on : {kLpOn, kHpOn, kPeakOn, kShelfOn}) plugin.setParameter(on, 1.0f);
  const float inf = std::numeric_limits<float>::infinity();
  const float values[] = {-0.05f, -1.0f, 1.5f, 2.0f, 10.0f,        1e13f,
                          -1e20f, 3e38f, inf,  -inf, std::nanf("")};
  const StereoBuffer input = testSignal(1024, 0.9);
  for (vst::VstInt32 index = 0; index < kNumParams; ++index) {
    if (index == kBypass) continue;  // bypass would hide the chain
    const float initial = plugin.getParameter(index);
    for (float v : values) {
      SCOPED_TRACE(::testing::Message() << "index " << index << " value " << v);
      plugin.setParameter(index, v);
      EXPECT_TRUE(allFinite(process(plugin, input, 512)));
      plugin.setParameter(index, initial);
    }
  }
}

// Where a value outside 0..1 has a finite effect, it keeps it; where its
// formula has none, the value clamped to 0..1 stands in.
TEST(Robustness, OutOfRangeValuesKeepFiniteEffectsAndClampTheRest) {
  const StereoBuffer input = testSignal(4096, 0.3);
  auto render = [&](vst::VstInt32 index, float value) {
    host::Plugin plugin(support::pluginPath());
    plugin.setParameter(kLpOn, 1.0f);  // the low-pass in the chain, for "Resonance"
    plugin.setParameter(index, value);
    return process(plugin, input);
  };
  auto rms = [](const StereoBuffer& b) {
    double sum = 0.0;
    for (float s : b.left) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(b.frames()));
  };
  EXPECT_GT(rms(render(kVolume, 1.5f)), 2.0 * rms(render(kVolume, 1.0f))) << "Volume 1.5 is louder";
  EXPECT_EQ(render(kVolume, 1e13f), render(kVolume, 1.0f)) << "Volume 1e13 overflows: clamped to 1";
  // The low-pass takes 0.15 x "Resonance" up to 1: 10 and 7 both reach the limit.
  EXPECT_EQ(render(kResonance, 10.0f), render(kResonance, 7.0f)) << "Resonance clamps";
  EXPECT_NE(render(kResonance, 1.5f), render(kResonance, 1.0f)) << "Resonance 1.5 resonates more";
  EXPECT_EQ(render(kBias, 1e30f), render(kBias, 1.0f)) << "Bias 1e30 overflows: clamped to 1";
  // Quality 1.5 at 44.1 kHz: factor 29, which runs as factor 2, as Quality 0.06 does.
  EXPECT_EQ(render(kQuality, 1.5f), render(kQuality, 0.06f));
}

// Each instance owns its generators: two instances on two threads give the
// same samples as one instance alone.
TEST(Robustness, InstancesOnTwoThreadsAreIndependentAndReproducible) {
  const StereoBuffer input = testSignal(44100);
  host::Plugin reference(support::pluginPath());
  reference.setParameter(kNoise, 1.0f);
  reference.setParameter(kAnalogDrift, 1.0f);
  const StereoBuffer expected = process(reference, input);

  StereoBuffer results[2];
  std::thread threads[2];
  for (int t = 0; t < 2; ++t) {
    threads[t] = std::thread([&, t] {
      host::Plugin plugin(support::pluginPath());
      plugin.setParameter(kNoise, 1.0f);
      plugin.setParameter(kAnalogDrift, 1.0f);
      results[t] = process(plugin, input);
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(results[0], expected);
  EXPECT_EQ(results[1], expected);
}

}  // namespace
