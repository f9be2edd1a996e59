// Counts live heap blocks so that a failed construction can be checked for leaks.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "dsp/valve/valve_stage.h"

namespace {

std::atomic<long> liveBlocks{0};
std::atomic<int> allocationsUntilFailure{-1};  // -1: never fail

void* allocate(std::size_t size) {
  if (allocationsUntilFailure.load() == 0) throw std::bad_alloc();
  if (allocationsUntilFailure.load() > 0) --allocationsUntilFailure;
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  ++liveBlocks;
  return p;
}

void release(void* p) {
  if (p == nullptr) return;
  --liveBlocks;
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

namespace kelvara {
namespace {

TEST(ValveStageAllocation, AFailedFilterAllocationReleasesTheOthers) {
  // The stage allocates its three filters; let the first, second or third fail.
  for (int failAt = 0; failAt < 3; ++failAt) {
    SCOPED_TRACE(failAt);
    const long before = liveBlocks.load();
    allocationsUntilFailure = failAt;
    EXPECT_THROW(ValveStage stage, std::bad_alloc);
    allocationsUntilFailure = -1;
    EXPECT_EQ(liveBlocks.load(), before);
  }
}

TEST(ValveStageAllocation, DestructionReleasesEveryFilter) {
  const long before = liveBlocks.load();
  {
    ValveStage stage;
    EXPECT_EQ(liveBlocks.load(), before + 3);
    stage.configure(32, 1.25, 9.5, 48000.0);
    for (int n = 0; n < 64; ++n) stage.process(0.5, 0.0);
    EXPECT_EQ(liveBlocks.load(), before + 3);  // processing allocates nothing
  }
  EXPECT_EQ(liveBlocks.load(), before);
}

}  // namespace
}  // namespace kelvara
