// Kelvara.clap renders what Kelvara.so renders, bit for bit, at the live and
// the offline level, over settings, rates and block sizes, with parameter
// events anywhere inside blocks: a CLAP block's events all apply at its
// start, where a VST 2.4 host's setParameter calls before the block land.
#include <gtest/gtest.h>

#include "tests/clap/stereo_blocks.h"

namespace clap_test {
namespace {

using namespace kelvara;

struct RenderCase {
  const char* label;
  double sampleRate;
  std::size_t blockSize;
  std::vector<Change> changes;
};

const RenderCase kCases[] = {
    {"defaults", 44100.0, 256, {}},
    {"drive, boost, bias and volume moved inside blocks",
     44100.0,
     256,
     {{0, kDrive, 0.8f}, {0, kBoost, 1.0f}, {700, kBias, 0.9f}, {1301, kVolume, 0.7f}}},
    {"every filter on, odd blocks",
     48000.0,
     100,
     {{0, kHpOn, 1.0f},
      {0, kHpFreq, 0.5f},
      {0, kPeakOn, 1.0f},
      {0, kPeakFreq, 0.3f},
      {0, kPeakGain, 0.8f},
      {0, kShelfOn, 1.0f},
      {0, kShelfFreq, 0.2f},
      {0, kShelfGain, 0.1f},
      {0, kLpOn, 1.0f},
      {0, kCutoff, 0.4f},
      {0, kResonance, 0.7f},
      {555, kCutoff, 0.9f},
      {1234, kPeakGain, 0.2f}}},
    {"bypass, mono and phase flip switched",
     44100.0,
     512,
     {{300, kBypass, 1.0f}, {900, kBypass, 0.0f}, {1500, kMono, 1.0f}, {2100, kPhaseFlip, 1.0f}}},
    {"quality, noise and drift, a frame at a time",
     44100.0,
     1,
     {{0, kQuality, 1.0f}, {0, kNoise, 0.6f}, {0, kAnalogDrift, 0.9f}, {400, kDrive, 0.6f}}},
    {"96 kHz, Full Quality on Render off midway",
     96000.0,
     64,
     {{0, kQuality, 0.5f}, {0, kDrive, 0.6f}, {1000, kFullQualityOnRender, 0.0f}}},
    {"192 kHz, switches half on, one block longer than the signal",
     192000.0,
     4096,
     {{0, kMono, 0.5f}, {0, kBoost, 0.5f}, {17, kQuality, 1.0f}}},
};

class ClapRender : public ::testing::TestWithParam<bool> {};

TEST_P(ClapRender, EqualsTheVstEditionWithEventsInsideBlocks) {
  const bool offline = GetParam();
  for (const RenderCase& c : kCases) {
    SCOPED_TRACE(c.label);
    const Stereo input = testSignal(c.sampleRate, c.blockSize == 1 ? 1500 : 3000);
    const Rendering run{c.sampleRate, offline, c.blockSize, c.changes};
    const Stereo clap = renderClap(input, run);
    ASSERT_EQ(clap.left.size(), input.left.size()) << "a block was refused";
    EXPECT_EQ(firstDifference(clap, renderVst(input, run)), "");
    EXPECT_NE(clap.left, input.left) << "the effect is at work";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ClapRender, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& offline) {
                           return offline.param ? "Offline" : "Realtime";
                         });

// The render mode does reach the engine: offline, "Full Quality on Render"
// raises the oversampling, which is another signal.
TEST(ClapRenderMode, OfflineRendersAnotherSignalThanLive) {
  const Stereo input = testSignal(44100.0, 2048);
  Rendering live;
  Rendering offline;
  offline.offline = true;
  EXPECT_NE(firstDifference(renderClap(input, live), renderClap(input, offline)), "");
}

}  // namespace
}  // namespace clap_test
