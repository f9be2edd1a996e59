// The per-sample switches and the block boundaries, through the binary interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "parameters/parameter_index.h"
#include "tests/audio/reference_chain.h"
#include "tests/support/binaries_under_test.h"
#include "tests/support/units.h"

namespace {

using namespace kelvara;

constexpr std::size_t kLatency = 5;  // what the plug-in reports (initialDelay)

// What bypassed frame t of a fresh instance gives: the input of kLatency
// frames before with the anti-denormal offset it got then (-1e-20 on the
// first frame after construction, alternating from there); before the first
// input, silence itself.
float bypassedAt(const std::vector<float>& in, std::size_t t) {
  if (t < kLatency) return 0.0f;
  const std::size_t k = t - kLatency;
  return static_cast<float>(static_cast<double>(in[k]) + (k % 2 == 0 ? -1e-20 : 1e-20));
}

// Frames [from, to) of a buffer, and a buffer put back at a frame of another.
StereoBuffer slice(const StereoBuffer& b, std::size_t from, std::size_t to) {
  StereoBuffer part(to - from);
  std::copy(b.left.begin() + from, b.left.begin() + to, part.left.begin());
  std::copy(b.right.begin() + from, b.right.begin() + to, part.right.begin());
  return part;
}
void place(const StereoBuffer& part, StereoBuffer& b, std::size_t at) {
  std::copy(part.left.begin(), part.left.end(), b.left.begin() + at);
  std::copy(part.right.begin(), part.right.end(), b.right.begin() + at);
}

// Bypass on from frame `from` on, or off.
struct Toggle {
  std::size_t from;
  float bypass;
};

// Bypass switched on and off at frames of its own, in blocks of every size
// (a host cuts its blocks where automation moves): bypassed output is the
// input late by exactly the reported latency, with no gap and no stale frame
// where bypass starts, however short the stretch before it; the processed
// stretches are the chain's, frozen while bypassed, as the reference runs it.
// Mono and Phase Flip have no say over bypassed frames.
TEST(Switches, BypassedOutputIsTheInputLateByTheLatencyWhereverBypassStarts) {
  const std::vector<Toggle> toggles = {{0, 1.0f},    {2, 0.0f},    {1000, 1.0f},
                                       {1003, 0.0f}, {1010, 1.0f}, {1800, 0.0f},
                                       {2501, 1.0f}, {2700, 0.0f}, {2701, 1.0f}};
  // Samples no audio reaches enter as silence, the bypassed ones too: a NaN
  // processed just before bypass starts (out on frame 1002), and a huge one
  // within bypass. `heard` is the input as the plug-in takes it.
  StereoBuffer input = testSignal(3000), heard = input;
  input.left[997] = std::nanf("");
  input.right[2600] = 1e7f;
  heard.left[997] = heard.right[2600] = 0.0f;
  for (std::size_t blockSize : {1, 3, 256, 700, 4096}) {
    for (const bool monoAndFlip : {false, true}) {
      SCOPED_TRACE(::testing::Message()
                   << "blocks of " << blockSize << (monoAndFlip ? ", mono and phase flip" : ""));
      host::Plugin plugin(support::pluginPath());
      ReferenceChain reference;
      if (monoAndFlip) {
        for (ParameterIndex i : {kMono, kPhaseFlip}) {
          plugin.setParameter(i, 1.0f);
          reference.p[i] = 1.0f;
        }
      }
      StereoBuffer out(input.frames()), expected(input.frames());
      for (std::size_t t = 0; t < toggles.size(); ++t) {
        const std::size_t from = toggles[t].from;
        const std::size_t to = t + 1 < toggles.size() ? toggles[t + 1].from : input.frames();
        plugin.setParameter(kBypass, toggles[t].bypass);
        reference.p[kBypass] = toggles[t].bypass;
        place(process(plugin, slice(input, from, to), blockSize), out, from);
        place(reference.run(slice(heard, from, to), blockSize), expected, from);
        if (toggles[t].bypass == 0.0f) continue;
        for (std::size_t i = from; i < to; ++i) {
          ASSERT_EQ(out.left[i], bypassedAt(heard.left, i)) << "left frame " << i;
          ASSERT_EQ(out.right[i], bypassedAt(heard.right, i)) << "right frame " << i;
        }
      }
      for (std::size_t i = 0; i < input.frames(); ++i) {
        ASSERT_EQ(out.left[i], expected.left[i]) << "left frame " << i;
        ASSERT_EQ(out.right[i], expected.right[i]) << "right frame " << i;
      }
    }
  }
}

TEST(Switches, BypassCountsAsOnForAnyValueButZero) {
  for (const float on : {0.5f, -1.0f, 1e-30f, std::nanf("")}) {
    SCOPED_TRACE(on);
    host::Plugin plugin(support::pluginPath());
    plugin.setParameter(kBypass, on);
    const StereoBuffer input = testSignal(64);
    const StereoBuffer out = process(plugin, input);
    for (std::size_t i = 0; i < input.frames(); ++i) {
      ASSERT_EQ(out.left[i], bypassedAt(input.left, i)) << i;
    }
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
