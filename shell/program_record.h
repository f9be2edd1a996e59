// The one stored program: the parameter values it shadows and its name.
#pragma once

#include <cstddef>

#include "vst/relaxed.h"

namespace kelvara {

// The values in index order, skipping "Bypass" and the indicator lane; which
// field holds which index, and the defaults, are in ADelay's field table and
// the parameter table.
struct ProgramRecord {
  using Value = vst::Relaxed<float>;

  ProgramRecord();  // every value 0, named "Default"

  Value fCutoff, fResonance, fDrive, fBias, fVolume, fMono, fPhaseFlip, fBoost, fLpOn, fHpOn,
      fHpFreq, fPeakOn, fPeakFreq, fPeakGain, fShelfOn, fShelfFreq, fShelfGain, fNoise, fQuality,
      fFullQualityOnRender, fAnalogDrift;

  static constexpr std::size_t kNameSize = 24;  // 23 characters and the terminator
  char name[kNameSize];
};

}  // namespace kelvara
