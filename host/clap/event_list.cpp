/*
 * Keeps each event as a byte copy in a fixed, 8-byte-aligned slot. The list is exposed through
 * CLAP's input and output records, whose ctx points back at this object so their C callbacks reach
 * it.
 */
#include "host/clap/event_list.h"

#include <cstring>

namespace host {
namespace {

const EventList& listOf(const void* ctx) { return *static_cast<const EventList*>(ctx); }

}  // namespace

EventList::EventList(std::size_t reserved) {
  slots_.reserve(reserved);
  // ctx holds this, so the object must stay at its address while a plug-in holds these records.
  input_.ctx = this;
  input_.size = [](const clap::InputEvents* list) { return listOf(list->ctx).size(); };
  input_.get = [](const clap::InputEvents* list, std::uint32_t index) -> const clap::EventHeader* {
    const EventList& self = listOf(list->ctx);
    // An index past the end gives null rather than reading outside slots_.
    return index < self.size() ? &self[index] : nullptr;
  };
  output_.ctx = this;
  // A null event is refused, and a refused push reports false to the plug-in.
  output_.tryPush = [](const clap::OutputEvents* list, const clap::EventHeader* event) {
    return event != nullptr && static_cast<EventList*>(list->ctx)->push(*event);
  };
}

bool EventList::push(const clap::EventHeader& event) {
  // The size must cover at least a header and fit a slot; only event.size bytes are copied.
  if (event.size < sizeof(clap::EventHeader) || event.size > kMaxEventSize) return false;
  Slot& slot = slots_.emplace_back();
  std::memcpy(slot.bytes, &event, event.size);
  return true;
}

const clap::EventHeader& EventList::operator[](std::uint32_t index) const {
  return *reinterpret_cast<const clap::EventHeader*>(slots_[index].bytes);
}

clap::ParamValueEvent paramValueEvent(std::uint32_t time, clap::Id id, double value) {
  clap::ParamValueEvent e{};
  // Fields are size, time, space, type and flags; the -1 fields leave note, port, channel and key
  // unspecified.
  e.header = {sizeof e, time, clap::kCoreEventSpace, clap::kEventParamValue, 0};
  e.paramId = id;
  e.cookie = nullptr;
  e.noteId = -1;
  e.portIndex = -1;
  e.channel = -1;
  e.key = -1;
  e.value = value;
  return e;
}

clap::ParamGestureEvent paramGestureEvent(std::uint32_t time, clap::EventType type, clap::Id id) {
  clap::ParamGestureEvent e{};
  e.header = {sizeof e, time, clap::kCoreEventSpace, type, 0};
  e.paramId = id;
  return e;
}

}  // namespace host
