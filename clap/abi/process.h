// What the host hands process() for one block, and what process() answers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clap/abi/audio_buffer.h"
#include "clap/abi/events.h"

namespace clap {

using ProcessStatus = std::int32_t;
enum : ProcessStatus {
  kProcessError = 0,     // the output is not to be used
  kProcessContinue = 1,  // keep calling
  kProcessContinueIfNotQuiet = 2,
  kProcessTail = 3,   // keep calling while the tail lasts
  kProcessSleep = 4,  // may stop until there is input or an event
};

struct Process {
  // Frames since some fixed start, steadily counted; -1 when the host has none.
  std::int64_t steadyTime;
  std::uint32_t framesCount;
  // The transport at the block's first frame; null for a free-running host.
  const TransportEvent* transport;
  const AudioBuffer* audioInputs;  // one per input port, in port order
  AudioBuffer* audioOutputs;       // one per output port
  std::uint32_t audioInputsCount;
  std::uint32_t audioOutputsCount;
  // Events for this block, in time order; times are frames into the block.
  const InputEvents* inEvents;
  // Where the plug-in sends its own events (parameter changes from its editor).
  const OutputEvents* outEvents;
};

static_assert(offsetof(Process, framesCount) == 8);
static_assert(offsetof(Process, transport) == 16);
static_assert(offsetof(Process, audioInputs) == 24);
static_assert(offsetof(Process, audioOutputs) == 32);
static_assert(offsetof(Process, audioInputsCount) == 40);
static_assert(offsetof(Process, inEvents) == 48);
static_assert(offsetof(Process, outEvents) == 56);
static_assert(sizeof(Process) == 64);

}  // namespace clap
