// The valve stage's heap use: whichever allocation fails during construction,
// the failure comes out and nothing stays allocated; once built, the stage
// allocates nothing, and its destruction gives everything back.
#include <gtest/gtest.h>

#include <new>

#include "dsp/valve/valve_stage.h"
#include "tests/support/failing_allocator.h"

namespace kelvara {
namespace {

TEST(ValveStageAllocation, AFailureAtAnyAllocationOfTheConstructionReleasesEverything) {
  // Fail the first, second, ... allocation until construction needs no more.
  for (int failAt = 0;; ++failAt) {
    SCOPED_TRACE(failAt);
    const long before = support::liveBlocks();
    support::failAllocationAfter(failAt);
    bool thrown = false;
    try {
      ValveStage stage;
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    const bool failed = support::disarmAllocationFailure();
    EXPECT_EQ(thrown, failed);
    EXPECT_EQ(support::liveBlocks(), before);
    if (!failed) break;
    ASSERT_LT(failAt, 100);
  }
}

TEST(ValveStageAllocation, RunningAllocatesNothingAndDestructionReleasesEverything) {
  const long before = support::liveBlocks();
  {
    ValveStage left, right;
    const long allocations = support::allocationCount();
    for (int factor : {32, 1, 4, 25}) {
      left.configure(factor, 1.25, 9.5, 48000.0);
      right.configure(factor, 2.0, 4.0, 48000.0);
      for (int n = 0; n < 64; ++n) {
        left.process(0.5, 0.0);
        right.process(-0.5, 0.01);
      }
      EXPECT_EQ(support::allocationCount(), allocations) << "factor " << factor;
    }
  }
  EXPECT_EQ(support::liveBlocks(), before);
}

}  // namespace
}  // namespace kelvara
