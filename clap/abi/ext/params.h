// Extension "clap.params": the plug-in's parameters, their values and texts.
// Values are plain numbers between a parameter's minimum and maximum. While
// the plug-in is active, values travel as events in process(); while it is
// not processing, the host delivers them through flush().
#pragma once

#include <cstddef>
#include <cstdint>

#include "clap/abi/events.h"
#include "clap/abi/host.h"
#include "clap/abi/id.h"
#include "clap/abi/plugin.h"

namespace clap {

inline constexpr char kExtParams[] = "clap.params";

enum ParamInfoFlags : std::uint32_t {
  kParamIsStepped = 1u << 0,  // whole numbers only (switches, choices)
  kParamIsPeriodic = 1u << 1,
  kParamIsHidden = 1u << 2,
  kParamIsReadonly = 1u << 3,
  kParamIsBypass = 1u << 4,  // the host's own bypass control may stand for it
  kParamIsAutomatable = 1u << 5,
  kParamIsAutomatablePerNoteId = 1u << 6,
  kParamIsAutomatablePerKey = 1u << 7,
  kParamIsAutomatablePerChannel = 1u << 8,
  kParamIsAutomatablePerPort = 1u << 9,
  kParamIsModulatable = 1u << 10,
  kParamIsModulatablePerNoteId = 1u << 11,
  kParamIsModulatablePerKey = 1u << 12,
  kParamIsModulatablePerChannel = 1u << 13,
  kParamIsModulatablePerPort = 1u << 14,
  kParamRequiresProcess = 1u << 15,
};

struct ParamInfo {
  Id id;  // stable: sessions and automation refer to it
  std::uint32_t flags;
  void* cookie;  // handed back in value events, for a quick lookup; may be null
  char name[kNameSize];
  char module[kPathSize];  // a "/"-separated group path, or empty
  double minValue;
  double maxValue;
  double defaultValue;
};

struct PluginParams {
  std::uint32_t (*count)(const Plugin* plugin);
  bool (*getInfo)(const Plugin* plugin, std::uint32_t paramIndex, ParamInfo* info);
  bool (*getValue)(const Plugin* plugin, Id paramId, double* value);
  // Writes the text for value, terminated, into capacity bytes.
  bool (*valueToText)(const Plugin* plugin, Id paramId, double value, char* display,
                      std::uint32_t capacity);
  bool (*textToValue)(const Plugin* plugin, Id paramId, const char* display, double* value);
  // Takes in's parameter events and sends the plug-in's own into out, when
  // not processing. [active ? audio thread : main thread]
  void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

enum ParamRescanFlags : std::uint32_t {
  kParamRescanValues = 1u << 0,
  kParamRescanText = 1u << 1,
  kParamRescanInfo = 1u << 2,
  kParamRescanAll = 1u << 3,
};

enum ParamClearFlags : std::uint32_t {
  kParamClearAll = 1u << 0,
  kParamClearAutomations = 1u << 1,
  kParamClearModulations = 1u << 2,
};

struct HostParams {
  void (*rescan)(const Host* host, std::uint32_t flags);  // ParamRescanFlags
  void (*clear)(const Host* host, Id paramId, std::uint32_t flags);
  // The plug-in has events to send while not processing: the host calls
  // flush() soon. [any thread but the audio thread]
  void (*requestFlush)(const Host* host);
};

static_assert(offsetof(ParamInfo, cookie) == 8);
static_assert(offsetof(ParamInfo, name) == 16);
static_assert(offsetof(ParamInfo, module) == 272);
static_assert(offsetof(ParamInfo, minValue) == 1296);
static_assert(offsetof(ParamInfo, defaultValue) == 1312);
static_assert(sizeof(ParamInfo) == 1320);
static_assert(sizeof(PluginParams) == 48);
static_assert(sizeof(HostParams) == 24);

}  // namespace clap
