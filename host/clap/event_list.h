// A list of CLAP events that is both what a host hands a plug-in (an input
// list) and where it receives the plug-in's events (an output list). Events
// are copied in whole, whatever their type, up to kMaxEventSize bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "clap/abi/events.h"

namespace host {

class EventList {
 public:
  // The largest event kept; the core types are all smaller.
  static constexpr std::size_t kMaxEventSize = 256;

  explicit EventList(std::size_t reserved = 256);
  EventList(const EventList&) = delete;
  EventList& operator=(const EventList&) = delete;

  // Copies the event in; false, keeping nothing, when it is larger than
  // kMaxEventSize or smaller than its header.
  bool push(const clap::EventHeader& event);
  void clear() { slots_.clear(); }
  std::uint32_t size() const { return static_cast<std::uint32_t>(slots_.size()); }
  const clap::EventHeader& operator[](std::uint32_t index) const;

  // The list as a plug-in reads it and as it writes to it.
  const clap::InputEvents* input() const { return &input_; }
  const clap::OutputEvents* output() const { return &output_; }

 private:
  struct alignas(8) Slot {
    unsigned char bytes[kMaxEventSize];
  };
  std::vector<Slot> slots_;
  clap::InputEvents input_;
  clap::OutputEvents output_;
};

// A parameter value event of the core space at time frames into the block.
clap::ParamValueEvent paramValueEvent(std::uint32_t time, clap::Id id, double value);
// A gesture event (kEventParamGestureBegin or kEventParamGestureEnd).
clap::ParamGestureEvent paramGestureEvent(std::uint32_t time, clap::EventType type, clap::Id id);

}  // namespace host
