// The engine as a plug-in format's adapter drives it: handed the same values,
// sample rate and process level, it renders what the VST 2.4 plug-in renders,
// bit for bit; it takes the level a block at a time; and reading it changes
// nothing it renders.
#include "engine/processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "tests/audio/stereo_block.h"
#include "tests/support/binaries_under_test.h"

namespace {

using namespace kelvara;

// Runs the buffer through the engine in blocks; before each block,
// beforeBlock(block number) may change what the adapter would.
StereoBuffer render(Processor& processor, const StereoBuffer& input, std::size_t blockSize,
                    const std::function<void(std::size_t)>& beforeBlock) {
  // The output buffer has the input's length, and each block writes only its own slice of it, so
  // the slices together fill the buffer in place.
  StereoBuffer output(input.frames());
  // The last block takes whatever is left. For example, 5000 frames in blocks of 700 make seven
  // full blocks (4900 frames) and one block of 100.
  for (std::size_t start = 0, block = 0; start < input.frames(); start += blockSize, ++block) {
    // The hook runs before the block's samples are processed, so a prepare call made here governs
    // that whole block.
    beforeBlock(block);
    // This is the number of frames left, capped at blockSize and narrowed to the engine's 32-bit
    // count.
    const auto n = static_cast<std::int32_t>(std::min(blockSize, input.frames() - start));
    // Each entry is a pair of channel pointers, left then right, offset to the block's first
    // frame.
    const float* in[] = {input.left.data() + start, input.right.data() + start};
    float* out[] = {output.left.data() + start, output.right.data() + start};
    processor.process(in, out, n);
  }
  return output;
}

// Any host level numbered above the realtime constant, such as offline or prefetch in the cases
// below, counts as rendering. The realtime level and anything below it count as realtime.
ProcessLevel levelOf(vst::VstInt32 hostLevel) {
  return hostLevel > vst::kVstProcessLevelRealtime ? ProcessLevel::rendering
                                                   : ProcessLevel::realtime;
}

// One scenario for the plug-in and the engine: a name for the test, the rate, the host's level,
// and settings that both sides receive alike.
struct Case {
  const char* name;
  float sampleRate;
  vst::VstInt32 hostLevel;
  std::map<ParameterIndex, float> settings;
};

class AgainstThePlugin : public ::testing::TestWithParam<Case> {};

// Both sides get the same settings, the same 5000-frame signal and the same block size of 700, so
// any difference in samples comes from the processing itself.
TEST_P(AgainstThePlugin, RendersBitForBit) {
  const Case& c = GetParam();
  host::Plugin plugin(support::pluginPath(),
                      {.processLevel = c.hostLevel, .sampleRate = c.sampleRate});
  Processor processor;
  // Every setting goes to both sides unchanged, including the values outside 0 to 1 in
  // MonoOutOfRange, so both must treat those values the same way.
  for (auto [index, value] : c.settings) {
    plugin.setParameter(index, value);
    processor.setValue(index, value);
  }
  const StereoBuffer input = testSignal(5000);
  const StereoBuffer expected = process(plugin, input, 700);
  // The engine is prepared again before every block with the same rate and level the plug-in was
  // opened with.
  const StereoBuffer actual = render(processor, input, 700, [&](std::size_t) {
    processor.prepare(c.sampleRate, levelOf(c.hostLevel));
  });
  // Equality of whole buffers means bit-for-bit identical samples, not samples within a tolerance.
  ASSERT_EQ(actual, expected);
}

// The lambda turns each case's name into the instance's test name.
INSTANTIATE_TEST_SUITE_P(
    Settings, AgainstThePlugin,
    ::testing::Values(Case{"Defaults", 44100, vst::kVstProcessLevelRealtime, {}},
                      Case{"Offline", 44100, vst::kVstProcessLevelOffline, {}},
                      Case{"Prefetch96k", 96000, vst::kVstProcessLevelPrefetch, {}},
                      Case{"OfflineWithoutFullQuality",
                           48000,
                           vst::kVstProcessLevelOffline,
                           {{kFullQualityOnRender, 0.0f}, {kQuality, 0.7f}}},
                      Case{"EverythingOn",
                           44100,
                           vst::kVstProcessLevelRealtime,
                           {{kHpOn, 1.0f},
                            {kHpFreq, 0.3f},
                            {kPeakOn, 1.0f},
                            {kPeakGain, 0.8f},
                            {kShelfOn, 1.0f},
                            {kLpOn, 1.0f},
                            {kResonance, 0.9f},
                            {kDrive, 0.9f},
                            {kBoost, 1.0f},
                            {kVolume, 0.8f},
                            {kPhaseFlip, 1.0f}}},
                      Case{"MonoOutOfRange",
                           192000,
                           vst::kVstProcessLevelRealtime,
                           {{kMono, 1.0f}, {kPeakOn, 1.0f}, {kPeakFreq, 7.0f}, {kQuality, -3.0f}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The level decides each block's oversampling when the block starts: a host
// that starts and stops rendering gets the same samples from both.
TEST(Processor, TakesTheProcessLevelBlockByBlock) {
  host::Plugin plugin(support::pluginPath());
  Processor processor;
  const StereoBuffer input = testSignal(6000);
  // The level is offline for blocks 1, 4, 7 and 10, and realtime otherwise. With 512-frame blocks,
  // 6000 frames make eleven full blocks and a last one of 368.
  auto hostLevel = [](std::size_t block) {
    return block % 3 == 1 ? vst::kVstProcessLevelOffline : vst::kVstProcessLevelRealtime;
  };
  StereoBuffer expected(input.frames());
  // The plug-in's reference is built by hand here, because its level has to change between blocks.
  for (std::size_t start = 0, block = 0; start < input.frames(); start += 512, ++block) {
    plugin.setProcessLevel(hostLevel(block));
    const auto n = static_cast<vst::VstInt32>(std::min<std::size_t>(512, input.frames() - start));
    // The const_cast is needed because processReplacing takes non-const input pointers.
    float* in[] = {const_cast<float*>(input.left.data()) + start,
                   const_cast<float*>(input.right.data()) + start};
    float* out[] = {expected.left.data() + start, expected.right.data() + start};
    plugin.processReplacing(in, out, n);
  }
  const StereoBuffer actual = render(processor, input, 512, [&](std::size_t block) {
    // The engine is prepared before each block with the same level the plug-in had for that block.
    processor.prepare(44100.0f, levelOf(hostLevel(block)));
  });
  ASSERT_EQ(actual, expected);

  // As a control, an engine kept at realtime throughout must differ from the mixed render, which
  // shows that the offline blocks really ran differently.
  Processor live;
  const StereoBuffer realtime = render(
      live, input, 512, [&](std::size_t) { live.prepare(44100.0f, ProcessLevel::realtime); });
  EXPECT_NE(realtime, actual) << "the rendering blocks should have run at factor 32";
}

// However often any thread reads the engine, it renders the same.
TEST(Processor, ReadingChangesNothing) {
  // Both engines get identical settings and preparation, so only the reading in the hook below
  // tells them apart.
  Processor read, unread;
  for (Processor* p : {&read, &unread}) {
    p->setValue(kDrive, 0.8f);
    p->setValue(kPeakFreq, 9.0f);  // out of range: the design clamps it
    p->prepare(44100.0f, ProcessLevel::realtime);
  }
  const StereoBuffer input = testSignal(3000);
  float sink = 0.0f;
  // The unread engine gets a hook that does nothing.
  const StereoBuffer expected = render(unread, input, 300, [](std::size_t) {});
  const StereoBuffer actual = render(read, input, 300, [&](std::size_t) {
    // The reads run from -1 through kNumParams inclusive, so they also cover both indexes that lie
    // outside the parameters.
    for (std::int32_t i = -1; i <= kNumParams; ++i) sink += read.value(i);
    for (float v : read.values()) sink += v;
    // The reads are summed into sink and checked at the end, so the read results are used.
    sink += read.clipIndicator() + read.designed().peakFreqHz;
  });
  ASSERT_EQ(actual, expected);
  EXPECT_TRUE(std::isfinite(sink));
}

TEST(Processor, IndexesWithoutAValueHoldNone) {
  Processor processor;
  // None of these three indexes holds a value: -1 lies below the parameters, kNumParams lies past
  // them, and kClipIndicator is a parameter with no stored value.
  for (std::int32_t index : {-1, std::int32_t{kClipIndicator}, std::int32_t{kNumParams}}) {
    processor.setValue(index, 0.7f);
    // After a set, each of these indexes still reads back 0.
    EXPECT_EQ(processor.value(index), 0.0f) << index;
  }
  // The sets to indexes without a value left every stored value at its default.
  EXPECT_EQ(processor.values(), kDefaultValues);
}

}  // namespace
