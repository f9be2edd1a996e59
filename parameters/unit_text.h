// A parameter's value as text in the editor's units, and back, for hosts
// that show values as text (VST3, CLAP): "+1.9 dB", "1.00 kHz", "12.0 Hz",
// "On". Worked out with the same formulas as the editor's read-outs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "parameters/parameter_table.h"

namespace kelvara {

// Where the values are heard: the sample rate and whether the host renders
// offline decide the oversampled rate that "Quality" shows.
struct UnitContext {
  float sampleRate = 44100.0f;
  bool rendering = false;
};

// At most this many characters, for any value: "-120.0 dB", "1411.2 kHz".
inline constexpr std::size_t kUnitTextLength = 15;

// Writes the text of index at value, the other values as in values (Drive's
// decibels depend on Boost), cut to capacity - 1 characters and terminated.
// An empty text for an index that holds no value.
void unitText(std::int32_t index, float value, const ParameterValues& values,
              const UnitContext& context, char* text, std::size_t capacity);

// The normalised value, within 0..1, whose text is nearest to text: a number
// with or without its unit (a frequency in Hz or kHz either way), or On and
// Off for a switch. False, and value untouched, for text that says neither,
// or for an index that holds no value.
bool valueFromUnitText(std::int32_t index, const char* text, const ParameterValues& values,
                       const UnitContext& context, float* value);

}  // namespace kelvara
