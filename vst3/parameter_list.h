// The parameters as VST3 lists them: every index that holds a value, in index
// order, with the index as its ID, so that a session stores the same numbers
// as the VST 2.4 plug-in. The indicator lane (10) has no parameter.
#pragma once

#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <cstdint>

#include "parameters/parameter_table.h"

namespace kelvara::vst3 {

inline constexpr std::int32_t kParameterCount = kNumParams - 1;

// The ID of the parameter at position (0 to kParameterCount - 1), or -1.
constexpr std::int32_t idAt(std::int32_t position) {
  if (position < 0 || position >= kParameterCount) return -1;
  return position < kClipIndicator ? position : position + 1;
}

// The index a parameter ID stands for, or -1 for an ID we do not have.
constexpr std::int32_t indexOfId(Steinberg::Vst::ParamID id) {
  return id < static_cast<Steinberg::Vst::ParamID>(kNumParams) &&
                 holdsValue(static_cast<std::int32_t>(id))
             ? static_cast<std::int32_t>(id)
             : -1;
}

// Name, default, steps and flags of the parameter of index.
Steinberg::Vst::ParameterInfo parameterInfo(std::int32_t index);

}  // namespace kelvara::vst3
