// The state through clap.state: every value in the versioned record, read
// back through streams that hand over a byte at a time; a bad, short or
// failing stream is refused and changes nothing, and no more than the record
// is asked of a stream.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/clap/byte_streams.h"
#include "host/clap/clap_plugin.h"
#include "tests/clap/clap_binaries.h"

namespace clap_test {
namespace {

// Collects the values in index order, so two plugins compare equal only when every parameter
// matches at the same index.
std::vector<double> valuesOf(host::ClapPlugin& plugin) {
  std::vector<double> values;
  for (int i = 0; i < plugin.parameterCount(); ++i) values.push_back(plugin.parameterValue(i));
  return values;
}

// Every parameter away from its default.
void setAll(host::ClapPlugin& plugin, double offset) {
  for (int i = 0; i < plugin.parameterCount(); ++i) {
    // fmod wraps the sum back into [0, 1): with offset 0.6, index 14 gives 1.02 and is set to
    // about 0.02, while the 0.03 step keeps neighbouring parameters apart.
    plugin.setParameterValue(i, std::fmod(0.03 * i + offset, 1.0));
  }
}

// Reads the four bytes from at as a little-endian unsigned word, lowest byte first, so 01 00 00 00
// gives 1; at + 3 must lie inside bytes.
std::uint32_t wordAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  std::uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return word;
}

TEST(ClapState, RoundTripsEveryValueThroughFragmentedStreams) {
  host::ClapPlugin source(clapPluginPath());
  setAll(source, 0.31);
  host::MemoryOutputStream out(3);  // three bytes per write
  const auto* state = source.extension<clap::PluginState>(clap::kExtState);
  ASSERT_TRUE(state->save(source.plugin(), out.stream()));
  const std::vector<std::uint8_t>& bytes = out.bytes();
  // 100 bytes is a 12-byte header of tag, version word and count word, followed by 22 four-byte
  // floats.
  ASSERT_EQ(bytes.size(), 100u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "KLVR");
  EXPECT_EQ(wordAt(bytes, 4), 1u);
  EXPECT_EQ(wordAt(bytes, 8), 22u);
  // The floats start after the 12-byte header, four bytes each, so index 2 lies at byte 20; the
  // raw copy is compared bit for bit with the double narrowed to float.
  float drive = 0.0f;
  std::memcpy(&drive, bytes.data() + 12 + 4 * 2, 4);  // Drive, index 2
  EXPECT_EQ(drive, static_cast<float>(source.parameterValue(2)));

  host::ClapPlugin target(clapPluginPath());
  // The stream hands over one byte per read, so the load has to keep reading until the whole
  // record has arrived.
  host::MemoryInputStream in(bytes, 1);
  ASSERT_TRUE(target.loadState(in.stream()));
  EXPECT_EQ(valuesOf(target), valuesOf(source));
}

TEST(ClapState, TakesTheRecordAndAsksForNothingBeyondIt) {
  host::ClapPlugin source(clapPluginPath());
  setAll(source, 0.6);
  std::vector<std::uint8_t> bytes = source.saveState().value();
  bytes.resize(bytes.size() + 50, 0xee);  // whatever a host keeps after it
  host::ClapPlugin target(clapPluginPath());
  host::MemoryInputStream in(bytes, 7);
  ASSERT_TRUE(target.loadState(in.stream()));
  // 100 is not a multiple of the 7-byte reads (14 full reads make 98), yet position 100 shows that
  // none of the trailing 0xee bytes was consumed.
  EXPECT_EQ(in.position(), 100u);
  EXPECT_EQ(valuesOf(target), valuesOf(source));
}

TEST(ClapState, RefusesBadShortAndFailingStreamsWithoutAChange) {
  host::ClapPlugin source(clapPluginPath());
  setAll(source, 0.2);
  const std::vector<std::uint8_t> good = source.saveState().value();

  struct BadStream {
    const char* label;
    std::vector<std::uint8_t> bytes;
    std::size_t failAfter = std::numeric_limits<std::size_t>::max();
  };
  std::vector<BadStream> cases;
  // The lengths cut off the stream when it is empty, inside the tag (1), right after it (4),
  // inside the header (11), right after the header (12) and inside the values (60, 99).
  for (std::size_t length : {0u, 1u, 4u, 11u, 12u, 60u, 99u}) {
    cases.push_back({"short", std::vector<std::uint8_t>(good.begin(), good.begin() + length)});
  }
  auto changed = [&](const char* label, std::size_t at, std::uint8_t value) {
    BadStream c{label, good};
    c.bytes[at] = value;
    cases.push_back(c);
  };
  changed("another tag", 0, 'X');
  // Byte 4 is the lowest byte of the little-endian version word, so writing 2 there makes the
  // version 2; likewise byte 8 turns the count of 22 into 21.
  changed("version 2", 4, 2);
  changed("21 values", 8, 21);
  // Drive's bytes as a NaN, then as an infinity.
  BadStream nan{"a NaN", good};
  const float notANumber = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(nan.bytes.data() + 20, &notANumber, 4);
  cases.push_back(nan);
  BadStream inf{"an infinity", good};
  const float infinity = std::numeric_limits<float>::infinity();
  std::memcpy(inf.bytes.data() + 20, &infinity, 4);
  cases.push_back(inf);
  cases.push_back({"a stream that fails midway", good, 40});

  host::ClapPlugin target(clapPluginPath());
  // The target's values differ from the source's, so a load that wrote even part of a record would
  // show in the comparison with before.
  setAll(target, 0.7);
  const std::vector<double> before = valuesOf(target);
  for (const BadStream& c : cases) {
    SCOPED_TRACE(std::string(c.label) + ", " + std::to_string(c.bytes.size()) + " bytes");
    host::MemoryInputStream in(c.bytes, 5, c.failAfter);
    EXPECT_FALSE(target.loadState(in.stream()));
    EXPECT_LE(in.position(), c.bytes.size());
    EXPECT_EQ(valuesOf(target), before);
  }
}

}  // namespace
}  // namespace clap_test
