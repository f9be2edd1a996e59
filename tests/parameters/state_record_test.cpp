// The state record VST3 and CLAP store: its bytes as laid out, every value
// back bit for bit, and records that are short, foreign, of another version
// or hold a value no parameter can take, refused without a change.
#include "parameters/state_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace kelvara;

ParameterValues someValues() {
  ParameterValues values = kDefaultValues;
  for (std::int32_t i = 0; i < kNumParams; ++i) {
    if (holdsValue(i)) values[static_cast<std::size_t>(i)] = 0.01f * static_cast<float>(i) + 0.003f;
  }
  return values;
}

TEST(StateRecord, LayoutAndRoundTrip) {
  const ParameterValues values = someValues();
  const StateRecord record = stateRecordOf(values);
  ASSERT_EQ(record.size(), 100u);
  EXPECT_EQ(std::memcmp(record.data(), "KLVR\x01\0\0\0\x16\0\0\0", 12), 0);
  // Index 11 is the eleventh value stored: the indicator lane has no slot.
  float eleventh = 0.0f;
  std::memcpy(&eleventh, record.data() + 12 + 4 * 10, 4);  // little-endian machine
  EXPECT_EQ(eleventh, values[kHpOn]);

  ParameterValues read = kDefaultValues;
  ASSERT_TRUE(readStateRecord(record.data(), record.size(), &read));
  for (std::int32_t i = 0; i < kNumParams; ++i) {
    if (holdsValue(i)) {
      EXPECT_EQ(read[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(i)]);
    }
  }
}

TEST(StateRecord, RefusesBadRecordsAndChangesNothing) {
  const StateRecord good = stateRecordOf(someValues());
  const auto spoilt = [&](std::size_t at, std::uint8_t byte) {
    std::vector<std::uint8_t> bytes(good.begin(), good.end());
    bytes[at] = byte;
    return bytes;
  };
  std::vector<std::uint8_t> notFinite(good.begin(), good.end());
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(notFinite.data() + 12 + 4 * 5, &nan, 4);
  const std::vector<std::vector<std::uint8_t>> bad = {
      {},
      std::vector<std::uint8_t>(good.begin(), good.end() - 1),  // one byte short
      spoilt(0, 'X'),                                           // not our tag
      spoilt(4, 2),                                             // another version
      spoilt(8, 21),                                            // another count
      notFinite,
  };
  for (const auto& bytes : bad) {
    ParameterValues values = kDefaultValues;
    EXPECT_FALSE(readStateRecord(bytes.data(), bytes.size(), &values)) << bytes.size();
    EXPECT_EQ(values, kDefaultValues);
  }
  ParameterValues values = kDefaultValues;
  EXPECT_FALSE(readStateRecord(nullptr, 100, &values));
}

}  // namespace
