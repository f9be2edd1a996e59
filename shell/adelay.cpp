#include "shell/adelay.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "shell/derived_values.h"
#include "shell/editor_factory.h"
#include "shell/parameter_table.h"
#include "shell/vendor_requests.h"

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
  for (const ParameterRow& row : kParameters) {
    if (auto stored = kFields[row.index].stored) programs[0].*stored = row.defaultValue;
  }
  applyProgram(0);
  setInitialDelay(kInitialDelay);

  // Every live value once more from its default, "Bypass" (off) included.
  for (const ParameterRow& row : kParameters) {
    if (auto live = kFields[row.index].live) this->*live = row.defaultValue;
  }

  setNumInputs(2);
  setNumOutputs(2);
  setUniqueID(kUniqueId);
  clipHoldCount = 0;
  denormalOffset = 1e-20;
  updateOversampling();
  cutoffHz = 20000.0f;
  // The editor attaches itself as the effect's editor; keep the pointer too.
  editor = createEditor(this, clipIndicatorValue);
}

ADelay::~ADelay() { programs.reset(); }

constexpr std::array<ADelay::Fields, kNumParams> ADelay::kFields{{
    {&ADelay::fCutoff, &ProgramRecord::fCutoff},
    {&ADelay::fResonance, &ProgramRecord::fResonance},
    {&ADelay::fDrive, &ProgramRecord::fDrive},
    {&ADelay::fBias, &ProgramRecord::fBias},
    {&ADelay::fVolume, &ProgramRecord::fVolume},
    {&ADelay::fMono, &ProgramRecord::fMono},
    {&ADelay::fBypass, nullptr},
    {&ADelay::fPhaseFlip, &ProgramRecord::fPhaseFlip},
    {&ADelay::fBoost, &ProgramRecord::fBoost},
    {&ADelay::fLpOn, &ProgramRecord::fLpOn},
    {nullptr, nullptr},  // the indicator lane holds no value
    {&ADelay::fHpOn, &ProgramRecord::fHpOn},
    {&ADelay::fHpFreq, &ProgramRecord::fHpFreq},
    {&ADelay::fPeakOn, &ProgramRecord::fPeakOn},
    {&ADelay::fPeakFreq, &ProgramRecord::fPeakFreq},
    {&ADelay::fPeakGain, &ProgramRecord::fPeakGain},
    {&ADelay::fShelfOn, &ProgramRecord::fShelfOn},
    {&ADelay::fShelfFreq, &ProgramRecord::fShelfFreq},
    {&ADelay::fShelfGain, &ProgramRecord::fShelfGain},
    {&ADelay::fNoise, &ProgramRecord::fNoise},
    {&ADelay::fQuality, &ProgramRecord::fQuality},
    {&ADelay::fFullQualityOnRender, &ProgramRecord::fFullQualityOnRender},
    {&ADelay::fAnalogDrift, &ProgramRecord::fAnalogDrift},
}};

ADelay::Param* ADelay::liveField(vst::VstInt32 index) {
  // The field table and the parameter table agree on what the program stores.
  static_assert([] {
    for (const ParameterRow& row : kParameters) {
      const Fields& fields = kFields[row.index];
      if ((fields.stored != nullptr) != row.inProgram) return false;
      if ((fields.live != nullptr) != holdsValue(row.index)) return false;
    }
    return true;
  }());
  if (!holdsValue(index)) return nullptr;
  return &(this->*kFields[static_cast<std::size_t>(index)].live);
}

void ADelay::setParameter(vst::VstInt32 index, float value) {
  if (Param* live = liveField(index)) {
    if (auto stored = kFields[static_cast<std::size_t>(index)].stored) {
      programs[curProgram].*stored = value;
    }
    *live = value;
  } else if (index == kClipIndicator) {
    // No value to keep, but what a host sends here reaches the lamp.
    clipIndicatorValue.store(value, std::memory_order_relaxed);
  }
  if (editor) editor->setParameter(index, value);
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
  if (static_cast<std::uint32_t>(index) >= kNumParams) return 0.0f;
  // The stored fields are read as the last getParameter or block left them.
  switch (kParameters[static_cast<std::size_t>(index)].units) {
    case Units::cutoffKilohertz: return kilohertz(cutoffHz);
    case Units::driveDecibels: return driveGainDbFor(fDrive, fBoost);
    case Units::volumeDecibels: return outputGainDbFor(fVolume);
    case Units::hpFreqHertz: return hpCornerHzFor(fHpFreq);
    case Units::peakFreqKilohertz: return kilohertz(peakFreqHz);
    case Units::peakGainDecibels: return peakGainDb;
    case Units::shelfFreqKilohertz: return kilohertz(shelfFreqHz);
    case Units::shelfGainDecibels: return shelfGainDb;
    case Units::noiseDecibels: return noiseDbFor(fNoise);
    case Units::oversampledKilohertz: return oversampledRateKhz;
    case Units::driftDecibels: return driftDbFor(fAnalogDrift);
    case Units::none: break;
  }
  return 0.0f;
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
  // Each setParameter stands alone, so the final state is the same in any
  // order; this one (Bias before Drive, Phase Flip before Mono) is the order
  // the editor and any observer have always seen the calls arrive in, and is
  // kept for them.
  static constexpr ParameterIndex kApplyOrder[] = {
      kCutoff,     kResonance, kBias,     kDrive,    kVolume,
      kPhaseFlip,  kMono,      kBoost,    kLpOn,     kHpOn,
      kHpFreq,     kPeakOn,    kPeakFreq, kPeakGain, kShelfOn,
      kShelfFreq,  kShelfGain, kNoise,    kQuality,  kFullQualityOnRender,
      kAnalogDrift};
  for (ParameterIndex i : kApplyOrder) setParameter(i, program.*kFields[i].stored);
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
  if (static_cast<std::uint32_t>(index) >= kNumParams) return;
  // The switches' texts follow the audio path's reading of them.
  switch (kParameters[static_cast<std::size_t>(index)].display) {
    case DisplayRule::value: float2string(*liveField(index), text, vst::kVstMaxParamStrLen); break;
    case DisplayRule::onUnlessZero:
      vst::copyString(text, *liveField(index) != 0.0f ? "On" : "Off", vst::kParamTextBytes);
      break;
    case DisplayRule::onAtOne:
      vst::copyString(text, *liveField(index) == 1.0f ? "On" : "Off", vst::kParamTextBytes);
      break;
    case DisplayRule::empty: text[0] = '\0'; break;
  }
}

void ADelay::getParameterName(vst::VstInt32 index, char* text) {
  if (static_cast<std::uint32_t>(index) >= kNumParams) return;
  const std::string_view name = kParameters[static_cast<std::size_t>(index)].name;
  std::string_view::size_type n = std::min(name.size(), vst::kParamNameBytes - 1);
  std::memcpy(text, name.data(), n);
  text[n] = '\0';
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
    return editor->snapshot(static_cast<const char*>(ptr)) ? 1 : 0;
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
