// The plug-in's output, through the binary interface, against the chain
// composed from the engine's parts: every stage, gain and switch in its place,
// sample for sample.
#include "tests/audio/reference_chain.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/support/binaries_under_test.h"

namespace {

using namespace kelvara;

struct ChainCase {
  const char* name;
  std::map<int, float> settings;
  float sampleRate;
  int factor;
  std::size_t blockSize;
};

class AgainstReference : public ::testing::TestWithParam<ChainCase> {};

TEST_P(AgainstReference, MatchesSampleForSample) {
  const ChainCase& c = GetParam();
  host::Plugin plugin(support::pluginPath(), {.sampleRate = c.sampleRate});
  ReferenceChain reference;
  reference.rate = c.sampleRate;
  reference.factor = c.factor;
  for (auto [index, value] : c.settings) {
    plugin.setParameter(index, value);
    reference.p[index] = value;
  }
  const StereoBuffer input = testSignal(6000);
  const StereoBuffer expected = reference.run(input, c.blockSize);
  const StereoBuffer actual = process(plugin, input, c.blockSize);
  for (std::size_t i = 0; i < input.frames(); ++i) {
    ASSERT_EQ(actual.left[i], expected.left[i]) << "left sample " << i;
    ASSERT_EQ(actual.right[i], expected.right[i]) << "right sample " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, AgainstReference,
    ::testing::Values(
        ChainCase{"Defaults", {}, 44100, 4, 512},
        ChainCase{"NoNoiseNoDrift", {{kNoise, 0.0f}, {kAnalogDrift, 0.0f}}, 44100, 4, 512},
        ChainCase{"LoudNoiseAndDrift", {{kNoise, 1.0f}, {kAnalogDrift, 1.0f}}, 44100, 4, 333},
        ChainCase{"AllFiltersOn",
                  {{kHpOn, 1.0f},
                   {kHpFreq, 0.4f},
                   {kPeakOn, 1.0f},
                   {kPeakGain, 0.9f},
                   {kShelfOn, 1.0f},
                   {kShelfGain, 0.1f},
                   {kLpOn, 1.0f},
                   {kCutoff, 0.3f},
                   {kResonance, 1.0f}},
                  44100,
                  4,
                  512},
        ChainCase{"SwitchesNotExactlyOn",
                  {{kHpOn, 0.5f},
                   {kHpFreq, 0.4f},
                   {kPeakOn, 0.99f},
                   {kPeakGain, 0.9f},
                   {kLpOn, 0.5f},
                   {kCutoff, 0.2f}},
                  44100,
                  4,
                  256},
        ChainCase{"DriveBoostBiasVolume",
                  {{kDrive, 0.9f}, {kBoost, 1.0f}, {kBias, 0.1f}, {kVolume, 0.8f}},
                  44100,
                  4,
                  512},
        ChainCase{"QualityOne", {{kQuality, 0.0f}}, 44100, 1, 100},
        ChainCase{"QualityTop", {{kQuality, 1.0f}}, 48000, 20, 512},
        ChainCase{"MonoAndPhaseFlip", {{kMono, 1.0f}, {kPhaseFlip, 1.0f}}, 44100, 4, 512},
        ChainCase{"HighRate", {{kQuality, 0.5f}}, 96000, 5, 1024},
        ChainCase{"VeryHighRate", {{kAnalogDrift, 1.0f}}, 192000, 1, 64}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// With "Noise" and "Analog Drift" at 0, where the generators stand must not
// matter: the hiss term and the drift argument are exactly zero.
TEST(AudioPath, NoiseAndDriftAtZeroLeaveNoTraceOfTheGenerators) {
  host::Plugin a(support::pluginPath()), b(support::pluginPath());
  for (host::Plugin* p : {&a, &b}) {
    p->setParameter(kNoise, 0.0f);
    p->setParameter(kAnalogDrift, 0.0f);
  }
  // b runs a block in mono, which draws only for the left channel: from then
  // on its generators are out of step with a's.
  const StereoBuffer lead = testSignal(700);
  process(a, lead);
  b.setParameter(kMono, 1.0f);
  process(b, lead);
  b.setParameter(kMono, 0.0f);

  const StereoBuffer input = testSignal(3000);
  const StereoBuffer outA = process(a, input);
  const StereoBuffer outB = process(b, input);
  for (std::size_t i = 0; i < input.frames(); ++i) ASSERT_EQ(outA.left[i], outB.left[i]) << i;
}

}  // namespace
