// The one stored program: the parameter values it shadows and its name.
#pragma once

#include <cstddef>

#include "relaxed.h"

namespace kelvara {

struct ProgramRecord {
  using Value = vst::Relaxed<float>;

  ProgramRecord();

  Value fCutoff, fResonance, fDrive, fBias, fVolume, fMono, fPhaseFlip, fBoost, fLpOn, fHpOn,
      fHpFreq, fPeakOn, fPeakFreq, fPeakGain, fShelfOn, fShelfFreq, fShelfGain, fNoise, fQuality,
      fFullQualityOnRender, fAnalogDrift;

  static constexpr std::size_t kNameSize = 24;  // 23 characters and the terminator
  char name[kNameSize];

  // The field of a parameter index, null for the indexes the record does not store.
  Value* field(int index);
};

}  // namespace kelvara
