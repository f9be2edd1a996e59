/*
 * Packs the parameter values into a fixed-size byte record and reads one back. stateRecordOf
 * writes the tag, the version and the value count, then one 32-bit little-endian word for each
 * index that holdsValue accepts. readStateRecord checks the same header and walks the indexes in
 * the same order, so both loops must skip the same indexes.
 */
#include "parameters/state_record.h"

#include <cmath>
#include <cstring>

namespace kelvara {
namespace {

constexpr std::uint8_t kTag[4] = {'K', 'L', 'V', 'R'};

void putWord(std::uint8_t* at, std::uint32_t word) {
  // Least significant byte first: 0x01020304 is stored as 04 03 02 01 on any machine, and wordAt
  // puts the bytes back in order.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

std::uint32_t wordAt(const std::uint8_t* at) {
  std::uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return word;
}

}  // namespace

StateRecord stateRecordOf(const ParameterValues& values) {
  StateRecord record{};
  std::memcpy(record.data(), kTag, 4);
  putWord(record.data() + 4, kStateRecordVersion);
  putWord(record.data() + 8, kStateRecordValues);
  std::uint8_t* at = record.data() + 12;
  for (std::int32_t index = 0; index < kNumParams; ++index) {
    if (!holdsValue(index)) continue;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &values[static_cast<std::size_t>(index)], 4);
    putWord(at, bits);
    at += 4;
  }
  return record;
}

bool readStateRecord(const std::uint8_t* bytes, std::size_t size, ParameterValues* values) {
  if (bytes == nullptr || size < kStateRecordSize) return false;
  if (std::memcmp(bytes, kTag, 4) != 0 || wordAt(bytes + 4) != kStateRecordVersion ||
      wordAt(bytes + 8) != kStateRecordValues) {
    return false;
  }
  // Decoding into a copy means a non-finite value found partway returns false with *values
  // unchanged, and skipped indexes keep their current values.
  ParameterValues read = *values;
  const std::uint8_t* at = bytes + 12;
  for (std::int32_t index = 0; index < kNumParams; ++index) {
    if (!holdsValue(index)) continue;
    const std::uint32_t bits = wordAt(at);
    at += 4;
    float value = 0.0f;
    std::memcpy(&value, &bits, 4);
    if (!std::isfinite(value)) return false;
    read[static_cast<std::size_t>(index)] = value;
  }
  *values = read;
  return true;
}

}  // namespace kelvara
