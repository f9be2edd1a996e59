#include "program_record.h"

#include "parameter_index.h"
#include "audio_effect.h"

namespace kelvara {

ProgramRecord::ProgramRecord()
    : fCutoff(1.0f),
      fResonance(0.0f),
      fDrive(0.2f),
      fBias(0.5f),
      fVolume(0.5f),
      fMono(0.0f),
      fPhaseFlip(0.0f),
      fBoost(0.0f),
      fLpOn(0.0f),
      fHpOn(0.0f),
      fHpFreq(0.0f),
      fPeakOn(0.0f),
      fPeakFreq(0.4f),
      fPeakGain(0.5f),
      fShelfOn(0.0f),
      fShelfFreq(0.5f),
      fShelfGain(0.5f),
      fNoise(0.12f),
      fQuality(0.16f),
      fFullQualityOnRender(1.0f),
      fAnalogDrift(0.155f) {
  vst::copyString(name, "Default", kNameSize);
}

ProgramRecord::Value* ProgramRecord::field(int index) {
  switch (index) {
    case kCutoff: return &fCutoff;
    case kResonance: return &fResonance;
    case kDrive: return &fDrive;
    case kBias: return &fBias;
    case kVolume: return &fVolume;
    case kMono: return &fMono;
    case kPhaseFlip: return &fPhaseFlip;
    case kBoost: return &fBoost;
    case kLpOn: return &fLpOn;
    case kHpOn: return &fHpOn;
    case kHpFreq: return &fHpFreq;
    case kPeakOn: return &fPeakOn;
    case kPeakFreq: return &fPeakFreq;
    case kPeakGain: return &fPeakGain;
    case kShelfOn: return &fShelfOn;
    case kShelfFreq: return &fShelfFreq;
    case kShelfGain: return &fShelfGain;
    case kNoise: return &fNoise;
    case kQuality: return &fQuality;
    case kFullQualityOnRender: return &fFullQualityOnRender;
    case kAnalogDrift: return &fAnalogDrift;
    default: return nullptr;  // Bypass, the indicator lane, out of range
  }
}

}  // namespace kelvara
