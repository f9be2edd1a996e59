// The effect's parameter indexes as the host and the editor address them.
#pragma once

#include <cstdint>

namespace kelvara {

enum ParameterIndex : std::int32_t {
  kCutoff = 0,
  kResonance = 1,
  kDrive = 2,
  kBias = 3,
  kVolume = 4,
  kMono = 5,
  kBypass = 6,
  kPhaseFlip = 7,
  kBoost = 8,
  kLpOn = 9,
  kClipIndicator = 10,  // no value: the lane on which the audio sends the clip lamp's state
  kHpOn = 11,
  kHpFreq = 12,
  kPeakOn = 13,
  kPeakFreq = 14,
  kPeakGain = 15,
  kShelfOn = 16,
  kShelfFreq = 17,
  kShelfGain = 18,
  kNoise = 19,
  kQuality = 20,
  kFullQualityOnRender = 21,
  kAnalogDrift = 22,
  kNumParams = 23,
};

// True for an index that holds a value (0 to 22 without the indicator lane).
constexpr bool holdsValue(std::int32_t index) {
  return static_cast<std::uint32_t>(index) < kNumParams && index != kClipIndicator;
}

}  // namespace kelvara
