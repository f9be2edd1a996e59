// The effect object itself: program application order, bypass outside the
// program, and construction that runs out of memory part way.
#include <gtest/gtest.h>

#include <vector>

#include "parameters/parameter_index.h"
#include "shell/adelay.h"
#include "tests/support/failing_allocator.h"
#include "tests/support/quiet_host.h"

namespace {

using support::quietHost;

// Logs each setParameter index, in call order, before handing it on to ADelay, so a test can see
// exactly which parameters applyProgram sets and in what order.
class RecordingEffect : public kelvara::ADelay {
 public:
  RecordingEffect() : ADelay(quietHost) {}
  void setParameter(vst::VstInt32 index, float value) override {
    calls.push_back(index);
    ADelay::setParameter(index, value);
  }
  std::vector<vst::VstInt32> calls;
};

// The expected list has 21 entries, so kBypass and kClipIndicator are never set. It also does not
// run in index order: kBias (3) comes before kDrive (2), and kPhaseFlip (7) before kMono (5).
TEST(EffectObject, ApplyingTheProgramSetsItsValuesInItsOrder) {
  RecordingEffect effect;
  effect.applyProgram(0);
  using namespace kelvara;
  const std::vector<vst::VstInt32> expected = {
      kCutoff,     kResonance, kBias,     kDrive,    kVolume,
      kPhaseFlip,  kMono,      kBoost,    kLpOn,     kHpOn,
      kHpFreq,     kPeakOn,    kPeakFreq, kPeakGain, kShelfOn,
      kShelfFreq,  kShelfGain, kNoise,    kQuality,  kFullQualityOnRender,
      kAnalogDrift};
  // The vectors are compared whole, so an extra, missing, repeated or reordered call fails the
  // test.
  EXPECT_EQ(effect.calls, expected);
}

TEST(EffectObject, BypassStaysOutOfTheProgram) {
  RecordingEffect effect;
  effect.setParameter(kelvara::kBypass, 1.0f);
  effect.setParameter(kelvara::kDrive, 0.9f);
  // Applying program 0 must keep both values: Bypass stays at 1, and Drive keeps 0.9 instead of
  // going back to its 0.2 default.
  effect.applyProgram(0);
  EXPECT_EQ(effect.getParameter(kelvara::kBypass), 1.0f);
  EXPECT_EQ(effect.getParameter(kelvara::kDrive), 0.9f);
}

TEST(EffectObject, FreshStateMatchesTheDefaults) {
  RecordingEffect effect;
  // A factor of 4 and 20000 Hz are what the Quality default 0.16 gives at 44100 Hz and the Cutoff
  // default 1.0 gives.
  EXPECT_EQ(effect.getOversamplingFactor(), 4u);
  EXPECT_EQ(effect.getCutoffHz(), 20000.0f);
  EXPECT_EQ(effect.getParameter(kelvara::kBypass), 0.0f);
}

TEST(EffectObject, RunningOutOfMemoryDuringConstructionGivesNoEffectAndLeaksNothing) {
  // Fail the first, second, ... allocation until construction needs no more;
  // every failure must come back as null, with every block released again.
  for (int failAt = 0;; ++failAt) {
    // The count is taken per attempt, so the leak check covers only this construction.
    const long liveBefore = support::liveBlocks();
    support::failAllocationAfter(failAt);
    vst::AEffect* effect = kelvara::createEffectInstance(quietHost);
    // Reports whether the armed failure actually fired; if it did not, construction needed fewer
    // than failAt allocations.
    const bool failed = support::disarmAllocationFailure();
    if (!failed) {
      ASSERT_NE(effect, nullptr);
      effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
      // With failAt 0, the very first allocation fails, so reaching success at 0 would mean
      // construction allocates nothing.
      EXPECT_GT(failAt, 0);
      break;
    }
    EXPECT_EQ(effect, nullptr) << "allocation " << failAt;
    EXPECT_EQ(support::liveBlocks(), liveBefore) << "allocation " << failAt;
    // Caps the loop so that an ever-allocating construction cannot run forever.
    ASSERT_LT(failAt, 1000);
  }
}

}  // namespace
