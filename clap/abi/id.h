// Identifiers and the fixed text buffer sizes of the CLAP interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace clap {

// Names a parameter, a port or a timer; chosen by whoever creates the thing.
using Id = std::uint32_t;
inline constexpr Id kInvalidId = std::numeric_limits<Id>::max();

// Sizes, terminator included, of the character arrays in the interface's records.
inline constexpr std::size_t kNameSize = 256;
inline constexpr std::size_t kPathSize = 1024;

}  // namespace clap
