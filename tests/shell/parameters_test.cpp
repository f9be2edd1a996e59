// The parameter model as a host meets it: names, defaults, texts, values in
// units and the oversampling rule, all through the effect record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>

#include "host/plugin_host.h"
#include "tests/support/units.h"

namespace {

struct Row {
  vst::VstInt32 index;
  const char* name;
  float initial;
  const char* display;
};

// Defaults are single-precision floats, and the display truncates their exact
// decimal expansion after six places: 0.12f is 0.1199999973...
const Row kRows[] = {
    {0, "Cutoff", 1.0f, "1.000000"},
    {1, "Resonance", 0.0f, "0.000000"},
    {2, "Drive", 0.2f, "0.200000"},
    {3, "Bias", 0.5f, "0.500000"},
    {4, "Volume", 0.5f, "0.500000"},
    {5, "Mono", 0.0f, "0.000000"},
    {6, "Bypass", 0.0f, "Off"},
    {7, "Phase Flip", 0.0f, "Off"},
    {8, "Boost", 0.0f, "0.000000"},
    {9, "LP On", 0.0f, "0.000000"},
    {11, "HP On", 0.0f, "0.000000"},
    {12, "HP Freq", 0.0f, "0.000000"},
    {13, "Peak On", 0.0f, "0.000000"},
    {14, "Peak Freq", 0.4f, "0.400000"},
    {15, "Peak Gain", 0.5f, "0.500000"},
    {16, "Shelf On", 0.0f, "0.000000"},
    {17, "Shelf Freq", 0.5f, "0.500000"},
    {18, "Shelf Gain", 0.5f, "0.500000"},
    {19, "Noise", 0.12f, "0.119999"},
    {20, "Quality", 0.16f, "0.159999"},
    {21, "Full Quality on Render", 1.0f, "1.000000"},
    {22, "Analog Drift", 0.155f, "0.155000"},
};

std::string rawText(host::Plugin& plugin, vst::VstInt32 opcode, vst::VstInt32 index) {
  char buffer[64];
  std::strcpy(buffer, "untouched");
  plugin.dispatch(opcode, index, 0, buffer);
  return buffer;
}

TEST(Parameters, NamesDefaultsDisplaysAndLabels) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(plugin.parameterName(row.index), row.name);
    EXPECT_EQ(plugin.getParameter(row.index), row.initial);
    EXPECT_EQ(rawText(plugin, vst::effGetParamDisplay, row.index), row.display);
    EXPECT_EQ(rawText(plugin, vst::effGetParamLabel, row.index), "");
  }
}

TEST(Parameters, DisplayTruncatesToEightCharacters) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  const std::pair<float, const char*> cases[] = {
      {0.2f, "0.200000"},  {0.5f, "0.500000"},      {0.999999f, "0.999998"},
      {-0.5f, "-0.50000"}, {123456.0f, "123456.0"}, {1e10f, "10000000"},
  };
  for (auto [value, text] : cases) {
    SCOPED_TRACE(text);
    plugin.setParameter(2, value);
    EXPECT_EQ(plugin.parameterDisplay(2), text);
  }
}

TEST(Parameters, SwitchDisplaysFollowTheAudioPathsReading) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  // Bypass passes the signal at anything but exactly 0, Phase Flip turns only at exactly 1.
  const std::tuple<vst::VstInt32, float, const char*> cases[] = {
      {6, 0.0f, "Off"}, {6, 0.5f, "On"},  {6, 1.0f, "On"}, {6, std::nanf(""), "On"},
      {7, 0.0f, "Off"}, {7, 0.5f, "Off"}, {7, 1.0f, "On"}, {7, std::nanf(""), "Off"},
  };
  for (auto [index, value, text] : cases) {
    SCOPED_TRACE(::testing::Message() << "index " << index << " value " << value);
    plugin.setParameter(index, value);
    EXPECT_EQ(rawText(plugin, vst::effGetParamDisplay, index), text);
  }
}

// The indicator lane is an index of the effect: it answers with empty texts.
// Indexes beyond the effect's are ignored and leave the host's buffer alone.
TEST(Parameters, IndexesWithoutAValueChangeNothingAndReadZero) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  for (vst::VstInt32 index : {-1, 10, 23, std::numeric_limits<vst::VstInt32>::min(), 1 << 30}) {
    SCOPED_TRACE(index);
    const char* text = index == 10 ? "" : "untouched";
    plugin.setParameter(index, 0.77f);
    EXPECT_EQ(plugin.getParameter(index), 0.0f);
    EXPECT_EQ(rawText(plugin, vst::effGetParamName, index), text);
    EXPECT_EQ(rawText(plugin, vst::effGetParamDisplay, index), text);
    EXPECT_EQ(rawText(plugin, vst::effGetParamLabel, index), text);
    EXPECT_EQ(valueInUnits(plugin, index), 0.0f);
  }
  for (const Row& row : kRows) EXPECT_EQ(plugin.getParameter(row.index), row.initial) << row.name;
}

TEST(Parameters, ValuesOutsideTheRangeAreStoredUnclamped) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  const float inf = std::numeric_limits<float>::infinity();
  for (float value : {-3.0f, 7.5f, inf, -inf, std::nanf("")}) {
    for (const Row& row : kRows) {
      plugin.setParameter(row.index, value);
      const float back = plugin.getParameter(row.index);
      if (std::isnan(value)) {
        EXPECT_TRUE(std::isnan(back)) << row.name;
      } else {
        EXPECT_EQ(back, value) << row.name;
      }
      valueInUnits(plugin, row.index);
      plugin.parameterDisplay(row.index);
    }
  }
}

// Every text request gets a buffer of exactly the documented size followed by
// guard bytes: names fit 24 bytes, displays and labels 9, program names 24,
// vendor and product 64, the effect name 32. Whatever the index or the value,
// nothing lands in the guard and every written text is terminated in bounds.
TEST(Parameters, TextsStayWithinTheirBuffers) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  constexpr std::size_t kGuard = 32;
  constexpr char kFill = '\x5a';
  struct Request {
    vst::VstInt32 opcode;
    std::size_t bytes;
  };
  const Request requests[] = {
      {vst::effGetParamName, 24},          {vst::effGetParamDisplay, 9},
      {vst::effGetParamLabel, 9},          {vst::effGetProgramName, 24},
      {vst::effGetProgramNameIndexed, 24}, {vst::effGetVendorString, 64},
      {vst::effGetProductString, 64},      {vst::effGetEffectName, 32},
  };
  const float values[] = {0.0f, 0.5f, 1.0f, -0.5f, 1e20f, std::nanf("")};
  plugin.setProgramName("A program name far longer than twenty-three characters");
  for (float value : values) {
    for (vst::VstInt32 index = -1; index <= 24; ++index) {
      plugin.setParameter(index, value);
      for (const Request& request : requests) {
        SCOPED_TRACE(::testing::Message()
                     << "opcode " << request.opcode << " index " << index << " value " << value);
        std::string buffer(request.bytes + kGuard, kFill);
        plugin.dispatch(request.opcode, index, 0, buffer.data());
        EXPECT_EQ(buffer.substr(request.bytes), std::string(kGuard, kFill));
        const std::string written = buffer.substr(0, request.bytes);
        if (written != std::string(request.bytes, kFill)) {
          EXPECT_NE(written.find('\0'), std::string::npos) << "unterminated text";
        }
      }
    }
  }
}

// Values in units, computed here from the formulas, after getParameter has
// refreshed the derived fields.
TEST(Parameters, ValuesInUnits) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  auto db = [](double gain) { return static_cast<float>(20.0 * std::log10(gain)); };
  auto cube = [](double v) { return v * v * v; };
  struct Case {
    vst::VstInt32 index;
    float value;
    float expected;
  };
  const Case cases[] = {
      {0, 1.0f, 20.0f},
      {0, 0.25f, static_cast<float>(static_cast<float>(0.25 * 19000 + 1000) * 0.001)},
      {2, 0.2f, db(5.0 * 0.2f * 1.0 + 0.25)},
      {4, 0.5f, 0.0f},
      {4, 0.8f, db(8.0 * cube(0.8f))},
      {12, 0.3f, static_cast<float>(cube(0.3f) * 999.0 + 1.0)},
      {14, 0.4f, static_cast<float>(static_cast<float>(cube(0.4f) * 4900 + 100) * 0.001)},
      {15, 1.0f, 15.0f},
      {15, 0.0f, -15.0f},
      {17, 0.5f, 5.5f},
      {18, 0.25f, -7.5f},
      {19, 0.12f, db(0.01 * 0.12f * 0.12f + 0.000001)},
      {22, 0.155f, db(0.25 * cube(0.155f) + 0.000001)},
      {20, 0.16f, static_cast<float>(4.0 * 44100.0f * 0.001)},
      {1, 0.7f, 0.0f},
      {3, 0.7f, 0.0f},
      {21, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "index " << c.index << " value " << c.value);
    plugin.setParameter(c.index, c.value);
    plugin.getParameter(c.index);
    EXPECT_FLOAT_EQ(valueInUnits(plugin, c.index), c.expected);
  }
  plugin.setParameter(4, 0.0f);
  EXPECT_EQ(valueInUnits(plugin, 4), -std::numeric_limits<float>::infinity());
}

TEST(Parameters, BoostRaisesTheDriveGainInDecibels) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  EXPECT_NEAR(valueInUnits(plugin, 2), 1.94, 0.005);
  plugin.setParameter(8, 1.0f);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, 2), static_cast<float>(20.0 * std::log10(5.25)));
}

TEST(Parameters, HpFreqUnitsIgnoreTheSwitch) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  plugin.setParameter(11, 0.5f);
  plugin.setParameter(12, 1.0f);
  plugin.getParameter(12);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, 12), 1000.0f);
}

// Derived fields are read as stored: units follow a new value only after the
// getParameter that recomputes them.
TEST(Parameters, StoredDerivedFieldsWaitForGetParameter) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  plugin.getParameter(15);
  plugin.setParameter(15, 1.0f);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, 15), 0.0f);
  plugin.getParameter(15);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, 15), 15.0f);
}

struct OversamplingCase {
  float sampleRate;
  float quality;
  vst::VstInt32 level;
  float fullQualityOnRender;
  unsigned factor;
};

class Oversampling : public ::testing::TestWithParam<OversamplingCase> {};

TEST_P(Oversampling, FactorFollowsQualityBandAndRenderState) {
  const OversamplingCase& c = GetParam();
  host::Plugin plugin(KELVARA_PLUGIN_PATH, {.processLevel = c.level, .sampleRate = c.sampleRate});
  plugin.setParameter(20, c.quality);
  plugin.setParameter(21, c.fullQualityOnRender);
  plugin.getParameter(20);
  const float expected = static_cast<float>(c.factor * static_cast<double>(c.sampleRate) * 0.001);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, 20), expected);
}

constexpr vst::VstInt32 kRealtime = vst::kVstProcessLevelRealtime;
constexpr vst::VstInt32 kPrefetch = vst::kVstProcessLevelPrefetch;
constexpr vst::VstInt32 kOffline = vst::kVstProcessLevelOffline;

INSTANTIATE_TEST_SUITE_P(
    Bands, Oversampling,
    ::testing::Values(OversamplingCase{44100, 0.0f, kRealtime, 1, 1},
                      OversamplingCase{44100, 0.16f, kRealtime, 1, 4},
                      OversamplingCase{44100, 0.5f, kRealtime, 1, 10},
                      OversamplingCase{44100, 1.0f, kRealtime, 1, 20},
                      OversamplingCase{96000, 1.0f, kRealtime, 1, 10},
                      OversamplingCase{96000, 0.0f, kRealtime, 1, 1},
                      OversamplingCase{192000, 1.0f, kRealtime, 1, 5},
                      OversamplingCase{192000, 0.5f, kRealtime, 1, 3},
                      OversamplingCase{44100, 0.16f, kOffline, 1, 32},
                      OversamplingCase{44100, 0.16f, kPrefetch, 1, 32},
                      OversamplingCase{96000, 0.16f, kOffline, 1, 16},
                      OversamplingCase{192000, 0.16f, kPrefetch, 0.5f, 8},
                      OversamplingCase{44100, 0.16f, kOffline, 0, 4},
                      OversamplingCase{96000, 0.5f, kPrefetch, 0, 5},
                      OversamplingCase{44100, 0.16f, vst::kVstProcessLevelUser, 1, 4},
                      OversamplingCase{44100, 2.0f, kRealtime, 1, 39},
                      OversamplingCase{44100, -1.0f, kRealtime, 1, 4294967279u}));

TEST(Oversampling, FollowsTheRenderStateOnEveryRun) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH);
  plugin.getParameter(20);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, 20), 4 * 44.1f);
  plugin.setProcessLevel(kOffline);
  plugin.getParameter(20);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, 20), 32 * 44.1f);
  plugin.setProcessLevel(kRealtime);
  plugin.getParameter(20);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, 20), 4 * 44.1f);
}

TEST(Oversampling, ConstructionUnderOfflineRenderingStartsAt32) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH, {.processLevel = kOffline});
  EXPECT_FLOAT_EQ(valueInUnits(plugin, 20), 32 * 44.1f);
}

}  // namespace
