// Values as text in the editor's units and back, as VST3 and CLAP hosts show
// and type them: the worked values of the formulas, switches, the units a
// user may type, text that says nothing, and every text reading back to
// itself.
#include "parameters/unit_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace kelvara;

std::string textOf(std::int32_t index, float value, ParameterValues values = kDefaultValues,
                   UnitContext context = {}) {
  char text[kUnitTextLength + 1] = "untouched";
  unitText(index, value, values, context, text, sizeof text);
  return text;
}

TEST(UnitText, WorkedValues) {
  ParameterValues boosted = kDefaultValues;
  boosted[kBoost] = 1.0f;
  const UnitContext rendering{44100.0f, true};
  struct Case {
    std::int32_t index;
    float value;
    ParameterValues values;
    UnitContext context;
    const char* text;
  };
  const Case cases[] = {
      {kDrive, 0.2f, kDefaultValues, {}, "+1.9 dB"},  // 20·log10(5·0.2 + 0.25)
      {kDrive, 0.2f, boosted, {}, "+14.4 dB"},        // 20·log10(5·0.2·5 + 0.25)
      {kVolume, 0.0f, kDefaultValues, {}, "-inf dB"},
      {kVolume, 0.5f, kDefaultValues, {}, "+0.0 dB"},  // 8·0.5³ = 1
      {kVolume, 1.0f, kDefaultValues, {}, "+18.1 dB"},
      {kPeakGain, 0.0f, kDefaultValues, {}, "-15.0 dB"},
      {kPeakGain, 0.4999f, kDefaultValues, {}, "+0.0 dB"},  // no "-0.0"
      {kNoise, 0.12f, kDefaultValues, {}, "-76.8 dB"},      // 20·log10(0.01·0.12² + 1e-6)
      {kNoise, 0.0f, kDefaultValues, {}, "-120.0 dB"},
      {kCutoff, 1.0f, kDefaultValues, {}, "20.00 kHz"},
      {kCutoff, 0.5f, kDefaultValues, {}, "10.50 kHz"},
      {kShelfFreq, 0.5f, kDefaultValues, {}, "5.50 kHz"},
      {kPeakFreq, 0.4f, kDefaultValues, {}, "0.41 kHz"},  // 0.4³·4900 + 100 Hz
      {kHpFreq, 1.0f, kDefaultValues, {}, "1000.0 Hz"},
      {kHpFreq, 0.0f, kDefaultValues, {}, "1.0 Hz"},
      {kQuality, 0.16f, kDefaultValues, {}, "176.4 kHz"},                 // factor 4 at 44.1 kHz
      {kQuality, 0.16f, kDefaultValues, rendering, "1411.2 kHz"},         // factor 32
      {kQuality, 0.16f, kDefaultValues, {96000.0f, false}, "192.0 kHz"},  // factor 2
      {kResonance, 0.5f, kDefaultValues, {}, "4.00"},
      {kBias, 0.5f, kDefaultValues, {}, "5.00"},
      {kBypass, 0.0f, kDefaultValues, {}, "Off"},
      {kBypass, 0.5f, kDefaultValues, {}, "On"},  // the signal passes only at exactly 0
      {kMono, 1.0f, kDefaultValues, {}, "On"},
      {kMono, 0.5f, kDefaultValues, {}, "Off"},  // mono only at exactly 1
      {kFullQualityOnRender, 1.0f, kDefaultValues, {}, "On"},
      {kClipIndicator, 1.0f, kDefaultValues, {}, ""},
      {kNumParams, 1.0f, kDefaultValues, {}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textOf(c.index, c.value, c.values, c.context), c.text) << "index " << c.index;
  }
}

TEST(UnitText, ReadsNumbersWithOrWithoutTheirUnits) {
  struct Case {
    std::int32_t index;
    const char* text;
    float value;
  };
  const Case cases[] = {
      {kCutoff, "10.5 kHz", 0.5f},  // (10500 - 1000) / 19000
      {kCutoff, "10500 Hz", 0.5f},  {kCutoff, " 10.5 ", 0.5f},
      {kCutoff, "99 kHz", 1.0f},  // out of range: the nearest end
      {kHpFreq, "1 kHz", 1.0f},     {kPeakGain, "+7.5 dB", 0.75f},
      {kPeakGain, "-7.5dB", 0.25f}, {kVolume, "0", 0.5f},
      {kBypass, "on", 1.0f},        {kBypass, "Off", 0.0f},
      {kMono, "1", 1.0f},
  };
  for (const Case& c : cases) {
    float value = -1.0f;
    ASSERT_TRUE(valueFromUnitText(c.index, c.text, kDefaultValues, {}, &value)) << c.text;
    EXPECT_NEAR(value, c.value, 1e-5f) << c.text;
  }
  // 8·v³ = 10^(3.5/20)
  float volume = -1.0f;
  ASSERT_TRUE(valueFromUnitText(kVolume, "+3.5 dB", kDefaultValues, {}, &volume));
  EXPECT_NEAR(volume, std::cbrt(std::pow(10.0, 3.5 / 20.0) / 8.0), 1e-5);
}

TEST(UnitText, RefusesTextThatSaysNoValue) {
  struct Case {
    std::int32_t index;
    const char* text;
  };
  const Case cases[] = {{kCutoff, ""},        {kCutoff, "abc"},      {kCutoff, "3 dB"},
                        {kDrive, "2 kHz"},    {kDrive, "nan"},       {kBypass, "maybe"},
                        {kResonance, "4 dB"}, {kClipIndicator, "1"}, {-1, "1"}};
  for (const Case& c : cases) {
    float value = 0.25f;
    EXPECT_FALSE(valueFromUnitText(c.index, c.text, kDefaultValues, {}, &value)) << c.text;
    EXPECT_EQ(value, 0.25f);
  }
  float value = 0.25f;
  EXPECT_FALSE(valueFromUnitText(kCutoff, nullptr, kDefaultValues, {}, &value));
}

// A host that shows a value's text and lets the user type it back must land
// on a value that shows the same text.
TEST(UnitText, EveryTextReadsBackToItself) {
  for (const UnitContext context : {UnitContext{44100.0f, false}, UnitContext{96000.0f, true}}) {
    for (std::int32_t index = 0; index < kNumParams; ++index) {
      if (!holdsValue(index)) continue;
      for (int step = 0; step <= 200; ++step) {
        const float value = static_cast<float>(step) / 200.0f;
        const std::string text = textOf(index, value, kDefaultValues, context);
        float back = -1.0f;
        ASSERT_TRUE(valueFromUnitText(index, text.c_str(), kDefaultValues, context, &back))
            << index << " " << text;
        EXPECT_EQ(textOf(index, back, kDefaultValues, context), text) << "index " << index;
      }
    }
  }
}

}  // namespace
