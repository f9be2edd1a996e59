// Extension "clap.audio-ports": the plug-in's audio ports, each with its
// channel count and, for an effect, the output port that may share its
// buffers with an input port (processing in place).
#pragma once

#include <cstddef>
#include <cstdint>

#include "clap/abi/host.h"
#include "clap/abi/id.h"
#include "clap/abi/plugin.h"

namespace clap {

inline constexpr char kExtAudioPorts[] = "clap.audio-ports";

inline constexpr char kPortMono[] = "mono";
inline constexpr char kPortStereo[] = "stereo";

enum AudioPortFlags : std::uint32_t {
  kAudioPortIsMain = 1u << 0,
  kAudioPortSupports64Bits = 1u << 1,
  kAudioPortPrefers64Bits = 1u << 2,
  kAudioPortRequiresCommonSampleSize = 1u << 3,
};

struct AudioPortInfo {
  Id id;  // unique among the ports of the same direction
  char name[kNameSize];
  std::uint32_t flags;  // AudioPortFlags
  std::uint32_t channelCount;
  const char* portType;  // kPortMono, kPortStereo, or null when neither says it
  Id inPlacePair;        // the port of the other direction it may share buffers with
};

struct PluginAudioPorts {
  std::uint32_t (*count)(const Plugin* plugin, bool isInput);
  bool (*get)(const Plugin* plugin, std::uint32_t index, bool isInput, AudioPortInfo* info);
};

enum AudioPortsRescanFlags : std::uint32_t {
  kAudioPortsRescanNames = 1u << 0,
  kAudioPortsRescanFlags = 1u << 1,
  kAudioPortsRescanChannelCount = 1u << 2,
  kAudioPortsRescanPortType = 1u << 3,
  kAudioPortsRescanInPlacePair = 1u << 4,
  kAudioPortsRescanList = 1u << 5,
};

struct HostAudioPorts {
  bool (*isRescanFlagSupported)(const Host* host, std::uint32_t flag);
  void (*rescan)(const Host* host, std::uint32_t flags);
};

static_assert(offsetof(AudioPortInfo, name) == 4);
static_assert(offsetof(AudioPortInfo, flags) == 260);
static_assert(offsetof(AudioPortInfo, channelCount) == 264);
static_assert(offsetof(AudioPortInfo, portType) == 272);
static_assert(offsetof(AudioPortInfo, inPlacePair) == 280);
static_assert(sizeof(AudioPortInfo) == 288);

}  // namespace clap
