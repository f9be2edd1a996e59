#include "adelay.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "derived_values.h"
#include "parameter_index.h"
#include "sdeditor.h"
#include "vendor_requests.h"

namespace kelvara {
namespace {

constexpr vst::VstInt32 kUniqueId = vst::fourCharCode('K', 'V', 'R', 'A');
constexpr vst::VstInt32 kInitialDelay = 5;

// Turns q + 1.25 into the unsigned factor, wrapping modulo 2^32 as an unsigned
// store would; values no integer can hold (NaN, huge) give 0, which the valve
// stage runs as factor 2.
std::uint32_t factorFrom(double q) {
  const double t = std::trunc(q + 1.25);
  if (!(t > -2147483649.0 && t < 4294967296.0)) return 0;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(t));
}

}  // namespace

ADelay::ADelay(vst::HostCallback audioMaster) : AudioEffectX(audioMaster, 1, kNumParams) {
  programs = std::make_unique<ProgramRecord[]>(static_cast<std::size_t>(numPrograms));
  applyProgram(0);
  setInitialDelay(kInitialDelay);

  const ProgramRecord defaults;
  fCutoff = defaults.fCutoff;
  fResonance = defaults.fResonance;
  fDrive = defaults.fDrive;
  fBias = defaults.fBias;
  fVolume = defaults.fVolume;
  fBypass = 0.0f;
  fPhaseFlip = defaults.fPhaseFlip;
  fMono = defaults.fMono;
  fBoost = defaults.fBoost;
  fLpOn = defaults.fLpOn;
  fHpOn = defaults.fHpOn;
  fHpFreq = defaults.fHpFreq;
  fPeakOn = defaults.fPeakOn;
  fPeakFreq = defaults.fPeakFreq;
  fPeakGain = defaults.fPeakGain;
  fShelfOn = defaults.fShelfOn;
  fShelfFreq = defaults.fShelfFreq;
  fShelfGain = defaults.fShelfGain;
  fNoise = defaults.fNoise;
  fQuality = defaults.fQuality;
  fFullQualityOnRender = defaults.fFullQualityOnRender;
  fAnalogDrift = defaults.fAnalogDrift;

  setNumInputs(2);
  setNumOutputs(2);
  setUniqueID(kUniqueId);
  clipHoldCount = 0;
  denormalOffset = 1e-20;
  updateOversampling();
  cutoffHz = 20000.0f;
  // The editor attaches itself as the effect's editor; keep the pointer too.
  editor = new sdeditor(this);
}

ADelay::~ADelay() { programs.reset(); }

ADelay::Param* ADelay::liveField(vst::VstInt32 index) {
  switch (index) {
    case kCutoff: return &fCutoff;
    case kResonance: return &fResonance;
    case kDrive: return &fDrive;
    case kBias: return &fBias;
    case kVolume: return &fVolume;
    case kMono: return &fMono;
    case kBypass: return &fBypass;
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
    default: return nullptr;
  }
}

void ADelay::setParameter(vst::VstInt32 index, float value) {
  if (Param* live = liveField(index)) {
    if (ProgramRecord::Value* stored = programs[curProgram].field(index)) *stored = value;
    *live = value;
  }
  if (editor) static_cast<vst::AEffGUIEditor*>(editor)->setParameter(index, value);
}

float ADelay::getParameter(vst::VstInt32 index) {
  const Param* live = liveField(index);
  if (live == nullptr) return 0.0f;
  const float v = live->load();
  switch (index) {
    case kCutoff: cutoffHz = cutoffHzFor(v); break;
    case kHpFreq: hpFreqHz = hpFreqHzFor(fHpOn, v); break;
    case kPeakFreq: peakFreqHz = peakFreqHzFor(v); break;
    case kPeakGain: peakGainDb = eqGainDbFor(v); break;
    case kShelfFreq: shelfFreqHz = shelfFreqHzFor(v); break;
    case kShelfGain: shelfGainDb = eqGainDbFor(v); break;
    case kQuality: updateOversampling(); break;
    default: break;
  }
  return v;
}

float ADelay::getParameterValueInUnits(vst::VstInt32 index) {
  auto decibels = [](double gain) { return static_cast<float>(20.0 * std::log10(gain)); };
  switch (index) {
    case kCutoff: return static_cast<float>(cutoffHz * 0.001);
    case kDrive: {
      const double drive = fDrive, boost = fBoost;
      return decibels(5.0 * drive * (4.0 * boost + 1.0) + 0.25);
    }
    case kVolume: return decibels(8.0 * cube(fVolume));
    case kHpFreq: return static_cast<float>(cube(fHpFreq) * 999.0 + 1.0);
    case kPeakFreq: return static_cast<float>(peakFreqHz * 0.001);
    case kPeakGain: return peakGainDb;
    case kShelfFreq: return static_cast<float>(shelfFreqHz * 0.001);
    case kShelfGain: return shelfGainDb;
    case kNoise: {
      const double noise = fNoise;
      return decibels(0.01 * noise * noise + 0.000001);
    }
    case kQuality: return oversampledRateKhz;
    case kAnalogDrift: return decibels(0.25 * cube(fAnalogDrift) + 0.000001);
    default: return 0.0f;
  }
}

void ADelay::updateOversampling() {
  const float rate = sampleRate;
  double multiplier = 4.0;
  std::uint32_t renderFactor = 8;
  if (rate < 65000.0f) {
    multiplier = 19.0;
    renderFactor = 32;
  } else if (rate < 130000.0f) {
    multiplier = 9.0;
    renderFactor = 16;
  }
  std::uint32_t factor = factorFrom(std::floor(static_cast<double>(fQuality) * multiplier));
  if (getCurrentProcessLevel() > vst::kVstProcessLevelRealtime && fFullQualityOnRender > 0.0f) {
    factor = renderFactor;
  }
  oversamplingFactor = factor;
  oversampledRateKhz = static_cast<float>(static_cast<double>(factor) * rate * 0.001);
}

void ADelay::applyProgram(vst::VstInt32 index) {
  if (index < 0 || index >= numPrograms) return;
  curProgram = index;
  ProgramRecord& program = programs[index];
  static constexpr vst::VstInt32 kOrder[] = {
      kCutoff, kResonance, kBias,  kDrive,    kVolume,    kPhaseFlip, kMono,
      kBoost,  kLpOn,      kHpOn,  kHpFreq,   kPeakOn,    kPeakFreq,  kPeakGain,
      kShelfOn, kShelfFreq, kShelfGain, kNoise, kQuality, kFullQualityOnRender, kAnalogDrift};
  for (vst::VstInt32 i : kOrder) setParameter(i, *program.field(i));
}

void ADelay::setProgramName(char* name) {
  vst::copyString(programs[curProgram].name, name, ProgramRecord::kNameSize);
}

void ADelay::getProgramName(char* name) {
  const char* stored = programs[curProgram].name;
  if (std::strcmp(stored, "Default") == 0) {
    char numbered[ProgramRecord::kNameSize + 16];
    std::snprintf(numbered, sizeof numbered, "%s %d", stored, curProgram + 1);
    vst::copyString(name, numbered, vst::kVstMaxProgNameLen);
  } else {
    vst::copyString(name, stored, vst::kVstMaxProgNameLen);
  }
}

bool ADelay::getProgramNameIndexed(vst::VstInt32 category, vst::VstInt32 index, char* text) {
  (void)category;
  if (index != 0) return false;
  vst::copyString(text, programs[0].name, vst::kVstMaxProgNameLen);
  return true;
}

// The units are shown by the editor's read-outs; the host's label stays empty.
void ADelay::getParameterLabel(vst::VstInt32 index, char* label) {
  if (static_cast<std::uint32_t>(index) < kNumParams) label[0] = '\0';
}

void ADelay::getParameterDisplay(vst::VstInt32 index, char* text) {
  // The two switches show their state as the audio reads it: Bypass passes
  // the signal at anything but exactly 0, Phase Flip turns only at exactly 1.
  if (index == kBypass) {
    vst::copyString(text, fBypass != 0.0f ? "On" : "Off", vst::kParamTextBytes);
  } else if (index == kPhaseFlip) {
    vst::copyString(text, fPhaseFlip == 1.0f ? "On" : "Off", vst::kParamTextBytes);
  } else if (const Param* live = liveField(index)) {
    float2string(*live, text, vst::kVstMaxParamStrLen);
  } else if (index == kClipIndicator) {
    text[0] = '\0';
  }
}

void ADelay::getParameterName(vst::VstInt32 index, char* text) {
  if (holdsValue(index)) vst::copyString(text, kParameterNames[index], vst::kParamNameBytes);
}

bool ADelay::getVendorString(char* text) {
  vst::copyString(text, "Fenmarrow", vst::kVstMaxVendorStrLen);
  return true;
}

bool ADelay::getProductString(char* text) {
  vst::copyString(text, "Kelvara v1.0", vst::kVstMaxProductStrLen);
  return true;
}

vst::VstInt32 ADelay::getVendorVersion() { return 1000; }

vst::VstInt32 ADelay::getPlugCategory() { return vst::kPlugCategEffect; }

vst::VstIntPtr ADelay::vendorSpecific(vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                      float opt) {
  if (index == kRequestValueInUnits && ptr != nullptr) {
    *static_cast<float*>(ptr) = getParameterValueInUnits(static_cast<vst::VstInt32>(value));
    return 1;
  }
  if (index == kRequestSnapshot && ptr != nullptr && editor != nullptr) {
    return static_cast<vst::AEffGUIEditor*>(editor)->snapshot(static_cast<const char*>(ptr)) ? 1
                                                                                             : 0;
  }
  return AudioEffectX::vendorSpecific(index, value, ptr, opt);
}

vst::AEffect* createEffectInstance(vst::HostCallback audioMaster) {
  try {
    return (new ADelay(audioMaster))->getAeffect();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace kelvara
