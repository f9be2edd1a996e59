// The plug-in's output, through the binary interface, against the chain
// composed from the engine's parts: every stage, gain and switch in its place,
// sample for sample.
#include "tests/audio/reference_chain.h"

#include <gtest/gtest.h>

namespace {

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
  host::Plugin plugin(KELVARA_PLUGIN_PATH, {.sampleRate = c.sampleRate});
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
        ChainCase{"NoNoiseNoDrift", {{19, 0.0f}, {22, 0.0f}}, 44100, 4, 512},
        ChainCase{"LoudNoiseAndDrift", {{19, 1.0f}, {22, 1.0f}}, 44100, 4, 333},
        ChainCase{"AllFiltersOn",
                  {{11, 1.0f},
                   {12, 0.4f},
                   {13, 1.0f},
                   {15, 0.9f},
                   {16, 1.0f},
                   {18, 0.1f},
                   {9, 1.0f},
                   {0, 0.3f},
                   {1, 1.0f}},
                  44100,
                  4,
                  512},
        ChainCase{"SwitchesNotExactlyOn",
                  {{11, 0.5f}, {12, 0.4f}, {13, 0.99f}, {15, 0.9f}, {9, 0.5f}, {0, 0.2f}},
                  44100,
                  4,
                  256},
        ChainCase{
            "DriveBoostBiasVolume", {{2, 0.9f}, {8, 1.0f}, {3, 0.1f}, {4, 0.8f}}, 44100, 4, 512},
        ChainCase{"QualityOne", {{20, 0.0f}}, 44100, 1, 100},
        ChainCase{"QualityTop", {{20, 1.0f}}, 48000, 20, 512},
        ChainCase{"MonoAndPhaseFlip", {{5, 1.0f}, {7, 1.0f}}, 44100, 4, 512},
        ChainCase{"HighRate", {{20, 0.5f}}, 96000, 5, 1024},
        ChainCase{"VeryHighRate", {{22, 1.0f}}, 192000, 1, 64}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// With "Noise" and "Analog Drift" at 0, where the generators stand must not
// matter: the hiss term and the drift argument are exactly zero.
TEST(AudioPath, NoiseAndDriftAtZeroLeaveNoTraceOfTheGenerators) {
  host::Plugin a(KELVARA_PLUGIN_PATH), b(KELVARA_PLUGIN_PATH);
  for (host::Plugin* p : {&a, &b}) {
    p->setParameter(19, 0.0f);
    p->setParameter(22, 0.0f);
  }
  // b runs a block in mono, which draws only for the left channel: from then
  // on its generators are out of step with a's.
  const StereoBuffer lead = testSignal(700);
  process(a, lead);
  b.setParameter(5, 1.0f);
  process(b, lead);
  b.setParameter(5, 0.0f);

  const StereoBuffer input = testSignal(3000);
  const StereoBuffer outA = process(a, input);
  const StereoBuffer outB = process(b, input);
  for (std::size_t i = 0; i < input.frames(); ++i) ASSERT_EQ(outA.left[i], outB.left[i]) << i;
}

}  // namespace
