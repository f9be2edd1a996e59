// Events: every one starts with a header that gives its size, time and type,
// so a reader can skip the types it does not know. The host passes a block's
// events in a list; the plug-in pushes its own into another.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clap/abi/id.h"

namespace clap {

struct EventHeader {
  std::uint32_t size;  // of the whole event, header included
  std::uint32_t time;  // frames into the block
  std::uint16_t spaceId;
  std::uint16_t type;
  std::uint32_t flags;
};

// The space of the types below; others belong to extensions.
inline constexpr std::uint16_t kCoreEventSpace = 0;

enum EventFlags : std::uint32_t {
  kEventIsLive = 1u << 0,      // played now by a person, not read from a track
  kEventDontRecord = 1u << 1,  // for the host: not to be recorded as automation
};

enum EventType : std::uint16_t {
  kEventNoteOn = 0,
  kEventNoteOff = 1,
  kEventNoteChoke = 2,
  kEventNoteEnd = 3,
  kEventNoteExpression = 4,
  kEventParamValue = 5,
  kEventParamMod = 6,
  kEventParamGestureBegin = 7,
  kEventParamGestureEnd = 8,
  kEventTransport = 9,
  kEventMidi = 10,
  kEventMidiSysex = 11,
  kEventMidi2 = 12,
};

struct NoteEvent {
  EventHeader header;
  std::int32_t noteId;  // -1 for any
  std::int16_t portIndex;
  std::int16_t channel;  // 0 to 15, -1 for any
  std::int16_t key;      // 0 to 127, -1 for any
  double velocity;       // 0 to 1
};

// A parameter's new value (plain, between its minimum and maximum). The note
// fields narrow it to notes for polyphonic parameters; -1 means all.
struct ParamValueEvent {
  EventHeader header;
  Id paramId;
  void* cookie;  // what ParamInfo::cookie held, or null
  std::int32_t noteId;
  std::int16_t portIndex;
  std::int16_t channel;
  std::int16_t key;
  double value;
};

// A modulation offset on top of a parameter's value.
struct ParamModEvent {
  EventHeader header;
  Id paramId;
  void* cookie;
  std::int32_t noteId;
  std::int16_t portIndex;
  std::int16_t channel;
  std::int16_t key;
  double amount;
};

// A person takes hold of a parameter (begin) or lets it go (end).
struct ParamGestureEvent {
  EventHeader header;
  Id paramId;
};

enum TransportFlags : std::uint32_t {
  kTransportHasTempo = 1u << 0,
  kTransportHasBeatsTimeline = 1u << 1,
  kTransportHasSecondsTimeline = 1u << 2,
  kTransportHasTimeSignature = 1u << 3,
  kTransportIsPlaying = 1u << 4,
  kTransportIsRecording = 1u << 5,
  kTransportIsLoopActive = 1u << 6,
  kTransportIsWithinPreRoll = 1u << 7,
};

// Fixed-point times: beats and seconds, each times 2^31.
using BeatTime = std::int64_t;
using SecTime = std::int64_t;
inline constexpr std::int64_t kBeatTimeFactor = std::int64_t{1} << 31;
inline constexpr std::int64_t kSecTimeFactor = std::int64_t{1} << 31;

struct TransportEvent {
  EventHeader header;
  std::uint32_t flags;  // TransportFlags
  BeatTime songPosBeats;
  SecTime songPosSeconds;
  double tempo;     // beats per minute
  double tempoInc;  // change per frame
  BeatTime loopStartBeats;
  BeatTime loopEndBeats;
  SecTime loopStartSeconds;
  SecTime loopEndSeconds;
  BeatTime barStart;
  std::int32_t barNumber;
  std::uint16_t timeSignatureNumerator;
  std::uint16_t timeSignatureDenominator;
};

struct MidiEvent {
  EventHeader header;
  std::uint16_t portIndex;
  std::uint8_t data[3];
};

// The host's events for one block (or one flush), sorted by time.
struct InputEvents {
  void* ctx;  // the host's own
  std::uint32_t (*size)(const InputEvents* list);
  const EventHeader* (*get)(const InputEvents* list, std::uint32_t index);
};

// Where the plug-in sends its events, in time order; false when the host has
// no room left.
struct OutputEvents {
  void* ctx;
  bool (*tryPush)(const OutputEvents* list, const EventHeader* event);
};

static_assert(sizeof(EventHeader) == 16);
static_assert(offsetof(EventHeader, spaceId) == 8);
static_assert(offsetof(EventHeader, type) == 10);
static_assert(offsetof(NoteEvent, key) == 24);
static_assert(offsetof(NoteEvent, velocity) == 32);
static_assert(sizeof(NoteEvent) == 40);
static_assert(offsetof(ParamValueEvent, paramId) == 16);
static_assert(offsetof(ParamValueEvent, cookie) == 24);
static_assert(offsetof(ParamValueEvent, noteId) == 32);
static_assert(offsetof(ParamValueEvent, key) == 40);
static_assert(offsetof(ParamValueEvent, value) == 48);
static_assert(sizeof(ParamValueEvent) == 56);
static_assert(sizeof(ParamModEvent) == 56);
static_assert(sizeof(ParamGestureEvent) == 20);
static_assert(offsetof(TransportEvent, songPosBeats) == 24);
static_assert(offsetof(TransportEvent, tempo) == 40);
static_assert(offsetof(TransportEvent, barStart) == 88);
static_assert(offsetof(TransportEvent, barNumber) == 96);
static_assert(sizeof(TransportEvent) == 104);
static_assert(sizeof(MidiEvent) == 24);
static_assert(sizeof(InputEvents) == 24);
static_assert(sizeof(OutputEvents) == 16);

}  // namespace clap
