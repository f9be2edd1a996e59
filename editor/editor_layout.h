// Where the editor puts its controls and read-outs on the 780 by 200 panel,
// and which image each one shows. The editor builds its window from these
// tables, the artwork tool paints the panel around them, and the tests look
// for the controls here.
#pragma once

#include <array>

#include "parameters/parameter_index.h"

namespace kelvara::layout {

struct Rect {
  int left, top, right, bottom;
  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  constexpr double centreX() const { return 0.5 * (left + right); }
  constexpr double centreY() const { return 0.5 * (top + bottom); }
};

inline constexpr int kPanelWidth = 780;
inline constexpr int kPanelHeight = 200;

// Resource ids of the images.
inline constexpr int kBackgroundImage = 128;  // the panel, a BMP
inline constexpr int kSmallKnobImage = 129;   // 91 frames of 46 by 46
inline constexpr int kLargeKnobImage = 130;   // 91 frames of 80 by 80
inline constexpr int kKnobFrames = 91;
inline constexpr int kKeyFrameHeight = 20;  // keys and the lamp: two frames, off and on
inline constexpr int kKeyFrames = 2;

// One control per parameter index, in the order the editor adds them to the
// window (later ones are drawn over earlier ones).
struct ControlPlace {
  ParameterIndex index;
  Rect rect;
  int image;
};

inline constexpr std::array<ControlPlace, 13> kKnobs{{
    {kHpFreq, {40, 45, 86, 91}, kSmallKnobImage},
    {kPeakFreq, {90, 45, 136, 91}, kSmallKnobImage},
    {kShelfFreq, {140, 45, 186, 91}, kSmallKnobImage},
    {kCutoff, {190, 45, 236, 91}, kSmallKnobImage},
    {kPeakGain, {90, 115, 136, 161}, kSmallKnobImage},
    {kShelfGain, {140, 115, 186, 161}, kSmallKnobImage},
    {kResonance, {190, 115, 236, 161}, kSmallKnobImage},
    {kAnalogDrift, {550, 115, 596, 161}, kSmallKnobImage},
    {kNoise, {600, 115, 646, 161}, kSmallKnobImage},
    {kQuality, {650, 115, 696, 161}, kSmallKnobImage},
    {kBias, {265, 80, 345, 160}, kLargeKnobImage},
    {kDrive, {355, 80, 435, 160}, kLargeKnobImage},
    {kVolume, {445, 80, 525, 160}, kLargeKnobImage},
}};

// The keys and, among them, the clip lamp, each with its own two-frame strip.
inline constexpr std::array<ControlPlace, 10> kKeys{{
    {kHpOn, {40, 90, 80, 110}, 131},
    {kPeakOn, {90, 90, 130, 110}, 132},
    {kShelfOn, {140, 90, 180, 110}, 133},
    {kLpOn, {190, 90, 230, 110}, 134},
    {kClipIndicator, {415, 55, 455, 75}, 136},
    {kBoost, {325, 55, 365, 75}, 135},
    {kBypass, {550, 50, 610, 70}, 137},
    {kMono, {615, 50, 675, 70}, 138},
    {kPhaseFlip, {680, 50, 740, 70}, 139},
    {kFullQualityOnRender, {700, 90, 740, 110}, 140},
}};

// The numeric read-outs, by the parameter whose value they show; added after
// every control.
struct ReadoutPlace {
  ParameterIndex index;
  Rect rect;
};

inline constexpr std::array<ReadoutPlace, 13> kReadouts{{
    {kHpFreq, {40, 20, 80, 40}},
    {kPeakFreq, {90, 20, 130, 40}},
    {kShelfFreq, {140, 20, 180, 40}},
    {kCutoff, {190, 20, 230, 40}},
    {kPeakGain, {90, 160, 130, 180}},
    {kShelfGain, {140, 160, 180, 180}},
    {kResonance, {190, 160, 230, 180}},
    {kBias, {280, 55, 320, 75}},
    {kDrive, {370, 55, 410, 75}},
    {kVolume, {460, 55, 500, 75}},
    {kAnalogDrift, {550, 90, 590, 110}},
    {kNoise, {600, 90, 640, 110}},
    {kQuality, {650, 90, 690, 110}},
}};

}  // namespace kelvara::layout
