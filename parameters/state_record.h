// The plug-in's state as the formats that store a byte stream keep it (VST3,
// CLAP): every value by index in a small versioned record, the same bytes on
// every machine.
//
//   bytes 0-3    "KLVR"
//   bytes 4-7    version, 1 (unsigned, little-endian)
//   bytes 8-11   how many values follow, 22 (unsigned, little-endian)
//   bytes 12-99  the values of indexes 0 to 22 without the indicator lane,
//                IEEE single precision, little-endian
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "parameters/parameter_table.h"

namespace kelvara {

inline constexpr std::uint32_t kStateRecordVersion = 1;
inline constexpr std::size_t kStateRecordValues = kNumParams - 1;
inline constexpr std::size_t kStateRecordSize = 12 + 4 * kStateRecordValues;

using StateRecord = std::array<std::uint8_t, kStateRecordSize>;

StateRecord stateRecordOf(const ParameterValues& values);

// The values a record holds, written to values only when the whole record is
// sound: kStateRecordSize bytes or more, our tag, version 1, 22 values, every
// one finite. Anything else returns false and leaves values alone; bytes past
// the record are never read.
bool readStateRecord(const std::uint8_t* bytes, std::size_t size, ParameterValues* values);

}  // namespace kelvara
