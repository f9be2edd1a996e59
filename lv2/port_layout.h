// The LV2 plug-in's ports: audio first, then every parameter that holds a
// value, in index order, then the ports only LV2 has. The DSP module, the UI
// module, the description generator and the tests all number ports from here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "parameters/parameter_index.h"

namespace kelvara::lv2 {

enum Port : std::uint32_t {
  kInL = 0,
  kInR = 1,
  kOutL = 2,
  kOutR = 3,
  kFirstParameterPort = 4,
  // The indicator lane holds no value, so it has no input port: 22 of 23.
  kFreewheelPort = kFirstParameterPort + kNumParams - 1,
  kLatencyPort,
  kClipPort,
  kNumPorts,
};

// The control port of a parameter that holds a value (holdsValue(index)).
constexpr std::uint32_t portOf(ParameterIndex index) {
  const auto i = static_cast<std::uint32_t>(index);
  return kFirstParameterPort + (index < kClipIndicator ? i : i - 1);
}

// The parameter a control input port carries; -1 for every other port.
constexpr std::int32_t parameterAt(std::uint32_t port) {
  if (port < kFirstParameterPort || port >= kFreewheelPort) return -1;
  const std::int32_t i = static_cast<std::int32_t>(port - kFirstParameterPort);
  return i < kClipIndicator ? i : i + 1;
}

static_assert(parameterAt(portOf(kLpOn)) == kLpOn && parameterAt(portOf(kHpOn)) == kHpOn);
static_assert(portOf(kAnalogDrift) + 1 == kFreewheelPort);

// A port symbol from a parameter name: lower case, spaces to underscores
// ("Full Quality on Render" gives full_quality_on_render).
inline std::string portSymbol(std::string_view name) {
  std::string symbol;
  for (char c : name) {
    if (c == ' ') {
      symbol += '_';
    } else if (c >= 'A' && c <= 'Z') {
      symbol += static_cast<char>(c - 'A' + 'a');
    } else {
      symbol += c;
    }
  }
  return symbol;
}

}  // namespace kelvara::lv2
