// The value in units that an editor's read-out shows for a parameter (kHz,
// Hz, dB), worked out from the parameter values alone.
#pragma once

#include <cstdint>

#include "parameters/parameter_table.h"

namespace kelvara {

// For index with the current values: the sample rate and whether the host
// renders offline decide the oversampled rate that "Quality" shows. 0 for an
// index without units.
float valueInUnits(std::int32_t index, const ParameterValues& values, float sampleRate,
                   bool rendering);

}  // namespace kelvara
