// The parameter model as a host meets it: names, defaults, texts, values in
// units and the oversampling rule, all through the effect record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>

#include "host/vst2/plugin_host.h"
#include "parameters/parameter_index.h"
#include "tests/support/binaries_under_test.h"
#include "tests/support/units.h"

namespace {

using namespace kelvara;

// One parameter as the host should see it: its index, its name, its value right after
// construction, and its display text.
struct Row {
  vst::VstInt32 index;
  ParameterIndex named;  // the code's name for the index, which the other tests use
  const char* name;
  float initial;
  const char* display;
};

// Defaults are single-precision floats, and the display truncates their exact
// decimal expansion after six places: 0.12f is 0.1199999973...
const Row kRows[] = {
    {0, kCutoff, "Cutoff", 1.0f, "1.000000"},
    {1, kResonance, "Resonance", 0.0f, "0.000000"},
    {2, kDrive, "Drive", 0.2f, "0.200000"},
    {3, kBias, "Bias", 0.5f, "0.500000"},
    {4, kVolume, "Volume", 0.5f, "0.500000"},
    {5, kMono, "Mono", 0.0f, "0.000000"},
    {6, kBypass, "Bypass", 0.0f, "Off"},
    {7, kPhaseFlip, "Phase Flip", 0.0f, "Off"},
    {8, kBoost, "Boost", 0.0f, "0.000000"},
    {9, kLpOn, "LP On", 0.0f, "0.000000"},
    {11, kHpOn, "HP On", 0.0f, "0.000000"},
    {12, kHpFreq, "HP Freq", 0.0f, "0.000000"},
    {13, kPeakOn, "Peak On", 0.0f, "0.000000"},
    {14, kPeakFreq, "Peak Freq", 0.4f, "0.400000"},
    {15, kPeakGain, "Peak Gain", 0.5f, "0.500000"},
    {16, kShelfOn, "Shelf On", 0.0f, "0.000000"},
    {17, kShelfFreq, "Shelf Freq", 0.5f, "0.500000"},
    {18, kShelfGain, "Shelf Gain", 0.5f, "0.500000"},
    {19, kNoise, "Noise", 0.12f, "0.119999"},
    {20, kQuality, "Quality", 0.16f, "0.159999"},
    {21, kFullQualityOnRender, "Full Quality on Render", 1.0f, "1.000000"},
    {22, kAnalogDrift, "Analog Drift", 0.155f, "0.155000"},
};

// The buffer is pre-filled with "untouched", so a call that writes nothing can be told apart from
// one that writes an empty text.
std::string rawText(host::Plugin& plugin, vst::VstInt32 opcode, vst::VstInt32 index) {
  char buffer[64];
  std::strcpy(buffer, "untouched");
  plugin.dispatch(opcode, index, 0, buffer);
  return buffer;
}

TEST(Parameters, NamesDefaultsDisplaysAndLabels) {
  host::Plugin plugin(support::pluginPath());
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    // Ties each named constant to its numeric index, so the other tests' use of the names is
    // checked against real index numbers.
    EXPECT_EQ(row.named, row.index);
    EXPECT_EQ(plugin.parameterName(row.index), row.name);
    EXPECT_EQ(plugin.getParameter(row.index), row.initial);
    EXPECT_EQ(rawText(plugin, vst::effGetParamDisplay, row.index), row.display);
    EXPECT_EQ(rawText(plugin, vst::effGetParamLabel, row.index), "");
  }
  EXPECT_EQ(kClipIndicator, 10);  // the lane without a value
  // 22 rows plus the indicator lane make the 23 indexes.
  EXPECT_EQ(kNumParams, 23);
}

// Displays are cut to eight characters. -0.5 becomes "-0.50000", 1e10 keeps only "10000000", and
// 0.999999f, stored as 0.99999898..., shows "0.999998".
TEST(Parameters, DisplayTruncatesToEightCharacters) {
  host::Plugin plugin(support::pluginPath());
  const std::pair<float, const char*> cases[] = {
      {0.2f, "0.200000"},  {0.5f, "0.500000"},      {0.999999f, "0.999998"},
      {-0.5f, "-0.50000"}, {123456.0f, "123456.0"}, {1e10f, "10000000"},
  };
  for (auto [value, text] : cases) {
    SCOPED_TRACE(text);
    // Drive is used because its display is plain numeric text, not an on/off word.
    plugin.setParameter(kDrive, value);
    EXPECT_EQ(plugin.parameterDisplay(kDrive), text);
  }
}

// A NaN value is not exactly 0, so Bypass shows "On". It is also not exactly 1, so Phase Flip
// shows "Off".
TEST(Parameters, SwitchDisplaysFollowTheAudioPathsReading) {
  host::Plugin plugin(support::pluginPath());
  // Bypass passes the signal at anything but exactly 0, Phase Flip turns only at exactly 1.
  const std::tuple<vst::VstInt32, float, const char*> cases[] = {
      {kBypass, 0.0f, "Off"},    {kBypass, 0.5f, "On"},
      {kBypass, 1.0f, "On"},     {kBypass, std::nanf(""), "On"},
      {kPhaseFlip, 0.0f, "Off"}, {kPhaseFlip, 0.5f, "Off"},
      {kPhaseFlip, 1.0f, "On"},  {kPhaseFlip, std::nanf(""), "Off"},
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
  host::Plugin plugin(support::pluginPath());
  // Covers both sides of the valid range, the indicator lane, and extreme values of the 32-bit
  // index.
  for (vst::VstInt32 index : {-1, vst::VstInt32{kClipIndicator}, vst::VstInt32{kNumParams},
                              std::numeric_limits<vst::VstInt32>::min(), 1 << 30}) {
    SCOPED_TRACE(index);
    // Only the indicator writes, and it writes an empty string; every other index here leaves the
    // pre-fill in place.
    const char* text = index == kClipIndicator ? "" : "untouched";
    // Writing 0.77 must be ignored, and reading must give 0.
    plugin.setParameter(index, 0.77f);
    EXPECT_EQ(plugin.getParameter(index), 0.0f);
    EXPECT_EQ(rawText(plugin, vst::effGetParamName, index), text);
    EXPECT_EQ(rawText(plugin, vst::effGetParamDisplay, index), text);
    EXPECT_EQ(rawText(plugin, vst::effGetParamLabel, index), text);
    EXPECT_EQ(valueInUnits(plugin, index), 0.0f);
  }
  // Checks afterwards that none of the ignored writes changed a real parameter.
  for (const Row& row : kRows) EXPECT_EQ(plugin.getParameter(row.index), row.initial) << row.name;
}

// Out-of-range values, infinities and NaN are read back exactly as they were set; a NaN can only
// be checked with isnan.
TEST(Parameters, ValuesOutsideTheRangeAreStoredUnclamped) {
  host::Plugin plugin(support::pluginPath());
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
      // The results are not checked: these calls only have to run with such values stored.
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
  // Each buffer has 32 fill bytes added after its stated size; any change in that tail means a
  // write past the end.
  host::Plugin plugin(support::pluginPath());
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
  // A name longer than 23 characters makes the program-name requests truncate.
  plugin.setProgramName("A program name far longer than twenty-three characters");
  for (float value : values) {
    // From -1 to kNumParams+1 covers one index below the range, every valid index, the indicator,
    // and two indexes above; that is 25 indexes × 6 values × 8 requests.
    for (vst::VstInt32 index = -1; index <= kNumParams + 1; ++index) {
      plugin.setParameter(index, value);
      for (const Request& request : requests) {
        SCOPED_TRACE(::testing::Message()
                     << "opcode " << request.opcode << " index " << index << " value " << value);
        std::string buffer(request.bytes + kGuard, kFill);
        plugin.dispatch(request.opcode, index, 0, buffer.data());
        EXPECT_EQ(buffer.substr(request.bytes), std::string(kGuard, kFill));
        const std::string written = buffer.substr(0, request.bytes);
        // A region still entirely filled was left untouched. Only text that was actually written
        // has to be NUL-terminated within the stated size.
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
  host::Plugin plugin(support::pluginPath());
  // Gain to decibels: 20·log10.
  auto db = [](double gain) { return static_cast<float>(20.0 * std::log10(gain)); };
  auto cube = [](double v) { return v * v * v; };
  struct Case {
    vst::VstInt32 index;
    float value;
    float expected;
  };
  // Worked values. Cutoff 0.25 gives 0.25·19000+1000 = 5750 Hz, shown as 5.75. Drive 0.2 gives
  // 5·0.2+0.25 = 1.25, about 1.94 dB. Volume 0.8 gives 8·0.512 = 4.096, about 12.25 dB. HP Freq
  // 0.3 gives 0.027·999+1 = 27.97. Peak Freq 0.4 gives 413.6 Hz, shown as 0.4136. Gains run
  // linearly from -15 to +15, so 0.25 gives -7.5. Quality's 4 × 44.1 gives 176.4.
  const Case cases[] = {
      {kCutoff, 1.0f, 20.0f},
      {kCutoff, 0.25f, static_cast<float>(static_cast<float>(0.25 * 19000 + 1000) * 0.001)},
      {kDrive, 0.2f, db(5.0 * 0.2f * 1.0 + 0.25)},
      {kVolume, 0.5f, 0.0f},
      {kVolume, 0.8f, db(8.0 * cube(0.8f))},
      {kHpFreq, 0.3f, static_cast<float>(cube(0.3f) * 999.0 + 1.0)},
      {kPeakFreq, 0.4f, static_cast<float>(static_cast<float>(cube(0.4f) * 4900 + 100) * 0.001)},
      {kPeakGain, 1.0f, 15.0f},
      {kPeakGain, 0.0f, -15.0f},
      {kShelfFreq, 0.5f, 5.5f},
      {kShelfGain, 0.25f, -7.5f},
      {kNoise, 0.12f, db(0.01 * 0.12f * 0.12f + 0.000001)},
      {kAnalogDrift, 0.155f, db(0.25 * cube(0.155f) + 0.000001)},
      {kQuality, 0.16f, static_cast<float>(4.0 * 44100.0f * 0.001)},
      {kResonance, 0.7f, 0.0f},
      {kBias, 0.7f, 0.0f},
      {kFullQualityOnRender, 1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "index " << c.index << " value " << c.value);
    plugin.setParameter(c.index, c.value);
    // The getParameter call refreshes the derived field before units are read (see
    // StoredDerivedFieldsWaitForGetParameter).
    plugin.getParameter(c.index);
    EXPECT_FLOAT_EQ(valueInUnits(plugin, c.index), c.expected);
  }
  // Volume 0 gives 8·0³ = 0, and 20·log10(0) is -infinity.
  plugin.setParameter(kVolume, 0.0f);
  EXPECT_EQ(valueInUnits(plugin, kVolume), -std::numeric_limits<float>::infinity());
}

// The default Drive of 0.2 gives 1.25, about 1.94 dB. With Boost at 1 the gain is 5.25, so the
// 5·0.2 term goes from 1 to 5.
TEST(Parameters, BoostRaisesTheDriveGainInDecibels) {
  host::Plugin plugin(support::pluginPath());
  EXPECT_NEAR(valueInUnits(plugin, kDrive), 1.94, 0.005);
  plugin.setParameter(kBoost, 1.0f);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, kDrive), static_cast<float>(20.0 * std::log10(5.25)));
}

// HP Freq 1.0 gives 1·999+1 = 1000 Hz, whatever value the HP On switch has.
TEST(Parameters, HpFreqUnitsIgnoreTheSwitch) {
  host::Plugin plugin(support::pluginPath());
  plugin.setParameter(kHpOn, 0.5f);
  plugin.setParameter(kHpFreq, 1.0f);
  plugin.getParameter(kHpFreq);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, kHpFreq), 1000.0f);
}

// Derived fields are read as stored: units follow a new value only after the
// getParameter that recomputes them.
TEST(Parameters, StoredDerivedFieldsWaitForGetParameter) {
  // The first read computes 0 dB for the default 0.5. The set to 1.0 leaves that stored value
  // alone until the second read, which gives +15 dB.
  host::Plugin plugin(support::pluginPath());
  plugin.getParameter(kPeakGain);
  plugin.setParameter(kPeakGain, 1.0f);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, kPeakGain), 0.0f);
  plugin.getParameter(kPeakGain);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, kPeakGain), 15.0f);
}

// One host setup (sample rate, process level) with the two settings involved, and the oversampling
// factor they should give.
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
  // The host answers the process-level query with c.level and runs at c.sampleRate.
  host::Plugin plugin(support::pluginPath(), {.processLevel = c.level, .sampleRate = c.sampleRate});
  plugin.setParameter(kQuality, c.quality);
  plugin.setParameter(kFullQualityOnRender, c.fullQualityOnRender);
  plugin.getParameter(kQuality);
  // Quality's units are the factor times the sample rate in kHz.
  const float expected = static_cast<float>(c.factor * static_cast<double>(c.sampleRate) * 0.001);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, kQuality), expected);
}

constexpr vst::VstInt32 kRealtime = vst::kVstProcessLevelRealtime;
constexpr vst::VstInt32 kPrefetch = vst::kVstProcessLevelPrefetch;
constexpr vst::VstInt32 kOffline = vst::kVstProcessLevelOffline;

// In realtime at 44100 Hz, Quality 0, 0.16, 0.5 and 1 give 1, 4, 10 and 20. A higher rate gives
// less: at 96000 Hz, Quality 1 gives 10. Offline or prefetch with Full Quality on Render non-zero
// (0.5 counts) gives 32, 16 or 8 by rate. With that setting at 0, or at the user level, the
// realtime factor applies. Quality 2 is not clamped and gives 39.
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

// The process level is read again on each getParameter, so the factor goes 4, 32, 4 as the host's
// level changes.
TEST(Oversampling, FollowsTheRenderStateOnEveryRun) {
  host::Plugin plugin(support::pluginPath());
  plugin.getParameter(kQuality);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, kQuality), 4 * 44.1f);
  plugin.setProcessLevel(kOffline);
  plugin.getParameter(kQuality);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, kQuality), 32 * 44.1f);
  plugin.setProcessLevel(kRealtime);
  plugin.getParameter(kQuality);
  EXPECT_FLOAT_EQ(valueInUnits(plugin, kQuality), 4 * 44.1f);
}

// Construction itself asks for the level, so an offline start shows 32 before any getParameter.
TEST(Oversampling, ConstructionUnderOfflineRenderingStartsAt32) {
  host::Plugin plugin(support::pluginPath(), {.processLevel = kOffline});
  EXPECT_FLOAT_EQ(valueInUnits(plugin, kQuality), 32 * 44.1f);
}

}  // namespace
