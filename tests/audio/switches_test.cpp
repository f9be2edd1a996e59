// The per-sample switches and the block boundaries, through the binary interface.
#include <gtest/gtest.h>

#include "parameters/parameter_index.h"
#include "tests/audio/reference_chain.h"
#include "tests/support/binaries_under_test.h"
#include "tests/support/units.h"

namespace {

using namespace kelvara;

TEST(Switches, BypassPassesInputPlusTheOffsetAndFreezesTheChain) {
  host::Plugin bypassed(support::pluginPath()), straight(support::pluginPath());
  const StereoBuffer head = testSignal(1000), tail = testSignal(1500);
  StereoBuffer middle = testSignal(800);
  middle.left[0] = 0.0f;  // silence shows the offset itself
  middle.right[1] = 0.0f;

  process(bypassed, head);
  bypassed.setParameter(kBypass, 1.0f);
  const StereoBuffer out = process(bypassed, middle);
  for (std::size_t i = 0; i < middle.frames(); ++i) {
    // The offset alternates from -1e-20 on the first sample after construction
    // and kept alternating through the 1000 samples before.
    const double offset = (i % 2 == 0) ? -1e-20 : 1e-20;
    ASSERT_EQ(out.left[i], static_cast<float>(middle.left[i] + offset)) << i;
    ASSERT_EQ(out.right[i], static_cast<float>(middle.right[i] + offset)) << i;
  }
  EXPECT_EQ(out.left[0], -1e-20f);

  // Back on, the chain resumes exactly where it stopped: same as an instance
  // that never saw the bypassed block (its length is even, so the offset
  // keeps its phase).
  bypassed.setParameter(kBypass, 0.0f);
  process(straight, head);
  EXPECT_EQ(process(bypassed, tail), process(straight, tail));
}

TEST(Switches, BypassCountsAsOnForAnyValueButZero) {
  host::Plugin plugin(support::pluginPath());
  plugin.setParameter(kBypass, 0.5f);
  const StereoBuffer input = testSignal(64);
  const StereoBuffer out = process(plugin, input);
  for (std::size_t i = 0; i < input.frames(); ++i) {
    ASSERT_EQ(out.left[i], static_cast<float>(input.left[i] + (i % 2 ? 1e-20 : -1e-20)));
  }
}

TEST(Switches, MonoCopiesTheLeftChainAndIgnoresTheRightInput) {
  host::Plugin a(support::pluginPath()), b(support::pluginPath());
  a.setParameter(kMono, 1.0f);
  b.setParameter(kMono, 1.0f);
  StereoBuffer input = testSignal(2000);
  StereoBuffer otherRight = input;
  for (float& s : otherRight.right) s = -s * 3.0f;
  const StereoBuffer outA = process(a, input);
  const StereoBuffer outB = process(b, otherRight);
  EXPECT_EQ(outA, outB);
  EXPECT_EQ(outA.left, outA.right);
}

TEST(Switches, PhaseFlipNegatesBothOutputs) {
  host::Plugin flipped(support::pluginPath()), plain(support::pluginPath());
  flipped.setParameter(kPhaseFlip, 1.0f);
  const StereoBuffer input = testSignal(2000);
  const StereoBuffer a = process(flipped, input), b = process(plain, input);
  for (std::size_t i = 0; i < input.frames(); ++i) {
    ASSERT_EQ(a.left[i], -b.left[i]);
    ASSERT_EQ(a.right[i], -b.right[i]);
  }
}

TEST(Switches, AChangeBetweenOneFrameBlocksActsOnTheNextFrame) {
  host::Plugin toggled(support::pluginPath()), plain(support::pluginPath());
  const StereoBuffer input = testSignal(64);
  const StereoBuffer expected = process(plain, input, 1);
  StereoBuffer out(input.frames());
  for (std::size_t i = 0; i < input.frames(); ++i) {
    toggled.setParameter(kPhaseFlip, i >= 20 ? 1.0f : 0.0f);
    float* in[] = {const_cast<float*>(&input.left[i]), const_cast<float*>(&input.right[i])};
    float* o[] = {&out.left[i], &out.right[i]};
    toggled.processReplacing(in, o, 1);
    ASSERT_EQ(out.left[i], i >= 20 ? -expected.left[i] : expected.left[i]) << i;
  }
}

TEST(Switches, InPlaceProcessingEqualsSeparateBuffers) {
  host::Plugin inPlace(support::pluginPath()), separate(support::pluginPath());
  StereoBuffer buffer = testSignal(3000);
  const StereoBuffer expected = process(separate, buffer);
  for (std::size_t start = 0; start < buffer.frames(); start += 512) {
    const auto n = static_cast<vst::VstInt32>(std::min<std::size_t>(512, buffer.frames() - start));
    float* io[] = {buffer.left.data() + start, buffer.right.data() + start};
    inPlace.processReplacing(io, io, n);
  }
  EXPECT_EQ(buffer, expected);
}

TEST(Switches, EmptyAndNegativeBlocksStillRunTheBlockPrologue) {
  host::Plugin plugin(support::pluginPath());
  float dummy = 7.0f;
  float* io[] = {&dummy, &dummy};
  plugin.setParameter(kCutoff, 0.5f);
  plugin.processReplacing(io, io, 0);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, kCutoff), 10.5f);  // cutoff refreshed by the prologue
  plugin.setParameter(kPeakGain, 1.0f);
  plugin.processReplacing(io, io, -5);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, kPeakGain), 15.0f);
  EXPECT_EQ(dummy, 7.0f);
}

}  // namespace
