// The state record (parameters/state_record.h) through a host's stream.
#pragma once

#include <pluginterfaces/base/ibstream.h>

#include "parameters/parameter_table.h"

namespace kelvara::vst3 {

// Writes the record of values; false when the stream took less than all of it.
bool writeState(Steinberg::IBStream* stream, const ParameterValues& values);

// Reads one record, and not a byte further, into values; false, with values
// untouched, for a missing stream, a short one or a record that is not sound.
bool readState(Steinberg::IBStream* stream, ParameterValues* values);

}  // namespace kelvara::vst3
