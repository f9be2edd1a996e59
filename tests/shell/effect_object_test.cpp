// The effect object itself: program application order, bypass outside the
// program, and construction that runs out of memory part way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <vector>

#include "shell/adelay.h"
#include "shell/parameter_index.h"
#include "tests/support/quiet_host.h"

namespace {

// Allocation counter for the failure test: when armed, the n-th allocation
// from now on fails.
int allocationsUntilFailure = -1;

using support::quietHost;

class RecordingEffect : public kelvara::ADelay {
 public:
  RecordingEffect() : ADelay(quietHost) {}
  void setParameter(vst::VstInt32 index, float value) override {
    calls.push_back(index);
    ADelay::setParameter(index, value);
  }
  std::vector<vst::VstInt32> calls;
};

TEST(EffectObject, ApplyingTheProgramSetsItsValuesInItsOrder) {
  RecordingEffect effect;
  effect.applyProgram(0);
  const std::vector<vst::VstInt32> expected = {0,  1,  3,  2,  4,  7,  5,  8,  9,  11, 12,
                                               13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
  EXPECT_EQ(effect.calls, expected);
}

TEST(EffectObject, BypassStaysOutOfTheProgram) {
  RecordingEffect effect;
  effect.setParameter(kelvara::kBypass, 1.0f);
  effect.setParameter(kelvara::kDrive, 0.9f);
  effect.applyProgram(0);
  EXPECT_EQ(effect.getParameter(kelvara::kBypass), 1.0f);
  EXPECT_EQ(effect.getParameter(kelvara::kDrive), 0.9f);
}

TEST(EffectObject, FreshStateMatchesTheDefaults) {
  RecordingEffect effect;
  EXPECT_EQ(effect.getOversamplingFactor(), 4u);
  EXPECT_EQ(effect.getCutoffHz(), 20000.0f);
  EXPECT_EQ(effect.getParameter(kelvara::kBypass), 0.0f);
}

TEST(EffectObject, RunningOutOfMemoryDuringConstructionGivesNoEffectAndLeaksNothing) {
  // Fail the first, second, ... allocation until construction needs no more;
  // every failure must come back as null (leaks show under the sanitizers).
  for (int failAt = 0;; ++failAt) {
    allocationsUntilFailure = failAt;
    vst::AEffect* effect = kelvara::createEffectInstance(quietHost);
    const bool failed = allocationsUntilFailure < 0;
    allocationsUntilFailure = -1;
    if (!failed) {
      ASSERT_NE(effect, nullptr);
      effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
      EXPECT_GT(failAt, 0);
      break;
    }
    EXPECT_EQ(effect, nullptr) << "allocation " << failAt;
    ASSERT_LT(failAt, 1000);
  }
}

}  // namespace

// The replaced global allocation functions: new takes from malloc, so delete
// gives back to free; GCC cannot see that the pair belongs together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (allocationsUntilFailure == 0) {
    allocationsUntilFailure = -1;
    throw std::bad_alloc();
  }
  if (allocationsUntilFailure > 0) --allocationsUntilFailure;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
