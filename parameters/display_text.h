// The text a host shows for a parameter's value: the value itself with six
// decimals, or On and Off for the two switches that say so.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvara {

// At most this many characters, for any value: "0.500000".
inline constexpr std::size_t kDisplayTextLength = 8;

// Writes the text for index at value into text, cut to capacity - 1
// characters and terminated. Leaves text alone for an index out of range.
void displayText(std::int32_t index, float value, char* text, std::size_t capacity);

}  // namespace kelvara
