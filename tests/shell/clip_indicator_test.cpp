// The clip indicator the editor's lamp shows: lit while the output went over
// full scale within the last three quarters of a second, and only then (a
// fresh instance's is dark). The audio thread
// leaves it in the effect once per block, so one-sample blocks show it sample
// by sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "parameters/parameter_index.h"
#include "shell/adelay.h"
#include "tests/support/quiet_host.h"

namespace {

// Processes in place and returns the left output (the right input is silent)
// and the indicator after each block.
struct Processed {
  std::vector<float> output;
  std::vector<float> indicator;
};

Processed run(kelvara::ADelay& effect, std::vector<float> left, std::size_t blockSize) {
  std::vector<float> right(left.size(), 0.0f);
  Processed result;
  for (std::size_t start = 0; start < left.size(); start += blockSize) {
    const auto n = static_cast<vst::VstInt32>(std::min(blockSize, left.size() - start));
    float* io[] = {left.data() + start, right.data() + start};
    effect.processReplacing(io, io, n);
    result.indicator.push_back(effect.clipIndicator().load());
  }
  for (float r : right) EXPECT_LE(std::fabs(r), 1.0f);
  result.output = std::move(left);
  return result;
}

std::vector<float> loudThenQuiet() {
  constexpr std::size_t kLoud = 2000, kQuiet = 40000;
  std::vector<float> input(kLoud + kQuiet, 0.0f);
  for (std::size_t i = 0; i < kLoud; ++i) input[i] = (i / 50) % 2 ? 0.9f : -0.9f;
  return input;
}

TEST(ClipIndicator, HoldsForThreeQuartersOfASecondAfterTheLastClip) {
  kelvara::ADelay effect(support::quietHost);
  effect.setParameter(kelvara::kVolume, 1.0f);  // 8x output gain: a loud square clips
  const Processed r = run(effect, loudThenQuiet(), 1);

  std::size_t firstClip = r.output.size(), lastClip = 0;
  for (std::size_t i = 0; i < r.output.size(); ++i) {
    if (std::fabs(r.output[i]) > 1.0f) firstClip = std::min(firstClip, i), lastClip = i;
  }
  ASSERT_GT(firstClip, 0u);
  ASSERT_GT(lastClip, 1000u);
  // Dark until the output first goes over full scale. 0.75 x 44100 = 33075
  // samples stay lit after the last clip; the first 0 comes on the 33076th
  // sample after it, and the lamp stays dark from then.
  for (std::size_t i = 0; i < firstClip; ++i) ASSERT_EQ(r.indicator[i], 0.0f) << i;
  for (std::size_t i = firstClip; i < lastClip + 33076; ++i) ASSERT_EQ(r.indicator[i], 1.0f) << i;
  for (std::size_t i = lastClip + 33076; i < r.indicator.size(); ++i) {
    ASSERT_EQ(r.indicator[i], 0.0f) << i;
  }
}

// A fresh instance has had no clip: through silence and then a tone that stays
// below full scale, its lamp is dark from its first block on, at any rate.
TEST(ClipIndicator, AFreshInstanceStaysDarkUntilItsOutputClips) {
  for (const float rate : {44100.0f, 8000.0f, 192000.0f}) {
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{4096}}) {
      SCOPED_TRACE(::testing::Message() << rate << " Hz, blocks of " << blockSize);
      kelvara::ADelay effect(support::quietHost);
      effect.setSampleRate(rate);
      std::vector<float> input(20000, 0.0f);
      for (std::size_t i = 10000; i < input.size(); ++i) input[i] = (i / 50) % 2 ? 0.5f : -0.5f;
      const Processed r = run(effect, input, blockSize);
      for (float s : r.output) ASSERT_LE(std::fabs(s), 1.0f);
      for (std::size_t b = 0; b < r.indicator.size(); ++b) ASSERT_EQ(r.indicator[b], 0.0f) << b;
    }
  }
}

// Longer blocks show the indicator of their last sample.
TEST(ClipIndicator, ABlockLeavesTheIndicatorOfItsLastSample) {
  kelvara::ADelay perSample(support::quietHost), perBlock(support::quietHost);
  perSample.setParameter(kelvara::kVolume, 1.0f);
  perBlock.setParameter(kelvara::kVolume, 1.0f);
  const std::vector<float> input = loudThenQuiet();
  const Processed samples = run(perSample, input, 1);
  const Processed blocks = run(perBlock, input, 512);
  ASSERT_EQ(samples.output, blocks.output);
  for (std::size_t b = 0; b < blocks.indicator.size(); ++b) {
    const std::size_t last = std::min(input.size(), (b + 1) * 512) - 1;
    ASSERT_EQ(blocks.indicator[b], samples.indicator[last]) << "block " << b;
  }
}

}  // namespace
