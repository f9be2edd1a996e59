// The editor's parameter events on their way to the host: written on the
// main thread, read by whichever call next hands the host its events
// (process on the audio thread, or flush). A fixed ring with one writer and
// one reader at a time: no lock, no allocation.
//
// If the host neither processes nor flushes while the ring fills, further
// events are dropped; the values still reach the engine, only the host's
// record of the changes misses them.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace kelvara::clap_plugin {

struct OutgoingEvent {
  std::uint16_t type;  // clap::kEventParamValue, kEventParamGestureBegin or kEventParamGestureEnd
  std::int32_t index;
  double value;  // for values
};

class OutgoingEvents {
 public:
  static constexpr std::uint32_t kCapacity = 1024;

  // The writer's side; false, keeping nothing, when the ring is full.
  bool push(const OutgoingEvent& event) {
    const std::uint32_t end = writeAt.load(std::memory_order_relaxed);
    if (end - readAt.load(std::memory_order_acquire) == kCapacity) return false;
    slots[end % kCapacity] = event;
    writeAt.store(end + 1, std::memory_order_release);
    return true;
  }

  // The reader's side: the oldest event, or null when there is none; pop
  // removes it once the host has taken it.
  const OutgoingEvent* front() const {
    const std::uint32_t start = readAt.load(std::memory_order_relaxed);
    if (start == writeAt.load(std::memory_order_acquire)) return nullptr;
    return &slots[start % kCapacity];
  }
  void pop() {
    readAt.store(readAt.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  }

 private:
  std::array<OutgoingEvent, kCapacity> slots{};
  std::atomic<std::uint32_t> readAt{0};
  std::atomic<std::uint32_t> writeAt{0};
  static_assert(std::atomic<std::uint32_t>::is_always_lock_free);
};

}  // namespace kelvara::clap_plugin
