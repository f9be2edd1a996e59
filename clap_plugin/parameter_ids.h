// The plug-in's CLAP parameters: every index that holds a value, in index
// order, each under its VST 2.4 index as its id, so automation and sessions
// name the same parameter in both formats. The indicator lane (10) is none.
#pragma once

#include <cstdint>

#include "clap/abi/id.h"
#include "parameters/parameter_index.h"

namespace kelvara::clap_plugin {

inline constexpr std::uint32_t kParameterCount = kNumParams - 1;

// The index at a position of the parameter list (0 to kParameterCount - 1).
constexpr ParameterIndex indexAt(std::uint32_t position) {
  return static_cast<ParameterIndex>(position < kClipIndicator ? position : position + 1);
}

// Whether id names a parameter.
constexpr bool isParameterId(clap::Id id) {
  return id < static_cast<clap::Id>(kNumParams) && id != static_cast<clap::Id>(kClipIndicator);
}

static_assert(indexAt(0) == kCutoff && indexAt(9) == kLpOn && indexAt(10) == kHpOn &&
              indexAt(kParameterCount - 1) == kAnalogDrift);

}  // namespace kelvara::clap_plugin
