// Global allocation functions that count what they hand out and can be told to
// fail once, for tests of construction that runs out of memory part way.
//
// The definitions below replace the program's operator new and delete, so
// exactly one source file of a test program includes this header.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace support {

namespace allocator_state {
inline std::atomic<long> allocations{0};
inline std::atomic<long> liveBlocks{0};
inline std::atomic<int> untilFailure{-1};  // -1: never fail
inline std::atomic<bool> failed{false};
}  // namespace allocator_state

// The allocation n from now (0: the next one) throws std::bad_alloc; the ones
// after it succeed again.
inline void failAllocationAfter(int n) {
  allocator_state::failed = false;
  allocator_state::untilFailure = n;
}

// Disarms the failure; true when the armed allocation did fail.
inline bool disarmAllocationFailure() {
  allocator_state::untilFailure = -1;
  return allocator_state::failed.exchange(false);
}

// Successful allocations so far, and the blocks among them not yet released.
inline long allocationCount() { return allocator_state::allocations; }
inline long liveBlocks() { return allocator_state::liveBlocks; }

}  // namespace support

namespace support::allocator_state {

inline void* allocate(std::size_t size) {
  const int until = untilFailure;
  if (until == 0) {
    untilFailure = -1;
    failed = true;
    throw std::bad_alloc();
  }
  if (until > 0) untilFailure = until - 1;
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  ++allocations;
  ++liveBlocks;
  return p;
}

inline void release(void* p) {
  if (p == nullptr) return;
  --liveBlocks;
  std::free(p);
}

}  // namespace support::allocator_state

// new takes from malloc, so delete gives back to free; GCC cannot see that the
// pair belongs together.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return support::allocator_state::allocate(size); }
void* operator new[](std::size_t size) { return support::allocator_state::allocate(size); }
void operator delete(void* p) noexcept { support::allocator_state::release(p); }
void operator delete[](void* p) noexcept { support::allocator_state::release(p); }
void operator delete(void* p, std::size_t) noexcept { support::allocator_state::release(p); }
void operator delete[](void* p, std::size_t) noexcept { support::allocator_state::release(p); }
#pragma GCC diagnostic pop
