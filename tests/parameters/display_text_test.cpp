// The display texts a host shows: six decimals cut, not rounded, in at most
// eight characters; On and Off for Bypass and Phase Flip; nothing for the
// indicator lane; the host's buffer left alone for an index out of range.
#include "parameters/display_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "parameters/parameter_index.h"

namespace {

using namespace kelvara;

std::string textOf(std::int32_t index, float value, std::size_t capacity = 9) {
  char text[64] = "untouched";
  displayText(index, value, text, capacity);
  return text;
}

TEST(DisplayText, ValuesAndSwitches) {
  struct Case {
    std::int32_t index;
    float value;
    const char* text;
  };
  const Case cases[] = {
      {kDrive, 0.2f, "0.200000"},
      {kVolume, 0.5f, "0.500000"},
      {kNoise, 0.12f, "0.119999"},  // 0.12f lies just below 0.12: cut, not rounded
      {kCutoff, 1.0f, "1.000000"},
      {kCutoff, -0.5f, "-0.50000"},  // eight characters at most
      {kQuality, 123.25f, "123.2500"},
      {kHpOn, 1.0f, "1.000000"},
      {kBypass, 0.0f, "Off"},
      {kBypass, 0.5f, "On"},  // Bypass lets the signal through only at exactly 0
      {kBypass, 1.0f, "On"},
      {kPhaseFlip, 1.0f, "On"},
      {kPhaseFlip, 0.5f, "Off"},  // the other switches count only at exactly 1
      {kClipIndicator, 1.0f, ""},
      {kNumParams, 0.5f, "untouched"},
      {-1, 0.5f, "untouched"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textOf(c.index, c.value), c.text) << "index " << c.index << " value " << c.value;
  }
}

TEST(DisplayText, StaysWithinItsBuffer) {
  EXPECT_EQ(textOf(kDrive, 0.2f, 4), "0.2");
  EXPECT_EQ(textOf(kBypass, 0.0f, 3), "Of");
  EXPECT_EQ(textOf(kDrive, 1e38f, 9).size(), 8u);
  EXPECT_EQ(textOf(kDrive, std::nanf(""), 9), "nan");
  EXPECT_EQ(textOf(kDrive, -INFINITY, 9), "-inf");
}

}  // namespace
