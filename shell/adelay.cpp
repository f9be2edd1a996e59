/*
 * Connects the host to the engine. The constructor sets up one program, the latency, two inputs
 * and two outputs, and creates the editor last. setParameter writes into the current program and
 * the engine; getParameter reads the engine and refreshes the read-out cache for that index. Each
 * block asks the host for its process level, runs the engine, then copies the engine's designed
 * frequencies, gains and clip lamp into the cache.
 */
#include "shell/adelay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "parameters/derived_values.h"
#include "parameters/display_text.h"
#include "parameters/oversampling.h"
#include "parameters/parameter_table.h"
#include "parameters/value_in_units.h"
#include "shell/editor_bridge.h"
#include "shell/vendor_requests.h"

namespace kelvara {
namespace {

constexpr vst::VstInt32 kUniqueId = vst::fourCharCode('K', 'V', 'R', 'A');

}  // namespace

ADelay::ADelay(vst::HostCallback audioMaster) : AudioEffectX(audioMaster, 1, kNumParams) {
  // Must exist before applyProgram(0) below writes into it.
  programs = std::make_unique<ProgramRecord[]>(static_cast<std::size_t>(numPrograms));
  // This goes through setParameter while editor is still null, so only the program record and the
  // engine receive the values.
  applyProgram(0);
  setInitialDelay(Processor::kLatency);
  setNumInputs(2);
  setNumOutputs(2);
  setUniqueID(kUniqueId);
  // Fills the oversampling factor and rate read-outs before any block runs.
  updateOversampling();
  // Only the cutoff read-out is seeded here; the other frequencies and gains wait for a
  // getParameter call or the first block.
  cutoffHz = 20000.0f;
  // Last, with everything it may read in place.
  std::unique_ptr<EditorBridge> newEditor = EditorBridge::create(*this);
  // The raw pointer serves editorWindow and snapshot requests; ownership passes to the base
  // through setEditor.
  bridge = newEditor.get();
  setEditor(newEditor.release());
}

ADelay::~ADelay() { programs.reset(); }

AEffGUIEditor* ADelay::editorWindow() const {
  return bridge != nullptr ? &bridge->window() : nullptr;
}

void ADelay::setParameter(vst::VstInt32 index, float value) {
  if (holdsValue(index)) {
    const auto i = static_cast<ParameterIndex>(index);
    // Only parameters marked inProgram are stored in the program, but every value-holding index
    // still reaches the engine.
    if (parameterRow(i).inProgram()) programs[curProgram][i] = value;
    processor.setValue(index, value);
  } else if (index == kClipIndicator) {
    // No value to keep, but what a host sends here reaches the lamp.
    clipIndicatorValue.store(value, std::memory_order_relaxed);
  }
  // Every index is forwarded to the editor, including indexes that hold no value.
  if (editor) editor->setParameter(index, value);
}

float ADelay::getParameter(vst::VstInt32 index) {
  if (!holdsValue(index)) return 0.0f;
  const float v = processor.value(index);
  switch (index) {
    case kCutoff: cutoffHz = cutoffHzFor(v); break;
    // The high-pass read-out also depends on HP On, so that value is read alongside.
    case kHpFreq: hpFreqHz = hpFreqHzFor(processor.value(kHpOn), v); break;
    case kPeakFreq: peakFreqHz = peakFreqHzFor(v); break;
    case kPeakGain: peakGainDb = eqGainDbFor(v); break;
    case kShelfFreq: shelfFreqHz = shelfFreqHzFor(v); break;
    case kShelfGain: shelfGainDb = eqGainDbFor(v); break;
    // Quality changes the factor, and working out the factor asks the host for its process level.
    case kQuality: updateOversampling(); break;
    default: break;
  }
  return v;
}

float ADelay::getParameterValueInUnits(vst::VstInt32 index) {
  // The unsigned cast turns negative indexes into huge ones, so this one test rejects both.
  if (static_cast<std::uint32_t>(index) >= kNumParams) return 0.0f;
  // The cached read-outs, as the last getParameter or block left them; the
  // rest from the values as they are now.
  switch (kParameters[static_cast<std::size_t>(index)].units) {
    case Units::cutoffKilohertz: return kilohertz(cutoffHz);
    case Units::peakFreqKilohertz: return kilohertz(peakFreqHz);
    case Units::peakGainDecibels: return peakGainDb;
    case Units::shelfFreqKilohertz: return kilohertz(shelfFreqHz);
    case Units::shelfGainDecibels: return shelfGainDb;
    case Units::oversampledKilohertz: return oversampledRateKhz;
    // Other units are computed from the live values and the current sample rate.
    default: return valueInUnits(index, processor.values(), sampleRate, false);
  }
}

void ADelay::updateOversampling() { refreshOversampling(); }

ProcessLevel ADelay::refreshOversampling() {
  const float rate = sampleRate;
  // Any level above real-time, such as offline, counts as rendering.
  const bool rendering = getCurrentProcessLevel() > vst::kVstProcessLevelRealtime;
  const std::uint32_t factor = oversamplingFactorFor(
      processor.value(kQuality), processor.value(kFullQualityOnRender), rate, rendering);
  oversamplingFactor = factor;
  oversampledRateKhz = oversampledRateKhzFor(factor, rate);
  return rendering ? ProcessLevel::rendering : ProcessLevel::realtime;
}

void ADelay::processReplacing(float** inputs, float** outputs, vst::VstInt32 sampleFrames) {
  // The host is asked once per block; the engine takes the block's factor
  // from its answer.
  processor.prepare(sampleRate, refreshOversampling());
  processor.process(inputs, outputs, sampleFrames);
  // The engine's designed values overwrite the read-out cache on every block, replacing whatever
  // getParameter last cached.
  const DesignedValues& designed = processor.designed();
  hpFreqHz = designed.hpFreqHz;
  peakFreqHz = designed.peakFreqHz;
  peakGainDb = designed.peakGainDb;
  shelfFreqHz = designed.shelfFreqHz;
  shelfGainDb = designed.shelfGainDb;
  cutoffHz = designed.cutoffHz;
  // An empty block has no sample to judge by, so the lamp is left as it was.
  if (sampleFrames > 0) {
    clipIndicatorValue.store(processor.clipIndicator(), std::memory_order_relaxed);
  }
}

void ADelay::applyProgram(vst::VstInt32 index) {
  // An out-of-range index is ignored and leaves curProgram unchanged.
  if (index < 0 || index >= numPrograms) return;
  curProgram = index;
  ProgramRecord& program = programs[index];
  // Each setParameter stands alone, so the final state is the same in any
  // order; this one (Bias before Drive, Phase Flip before Mono) is the order
  // the editor and any observer have always seen the calls arrive in, and is
  // kept for them.
  for (ParameterIndex i : kApplyOrder) setParameter(i, program[i]);
}

void ADelay::setProgramName(char* name) {
  vst::copyString(programs[curProgram].name, name, ProgramRecord::kNameSize);
}

void ADelay::getProgramName(char* name) {
  const char* stored = programs[curProgram].name;
  // A name that is exactly Default is shown with the program number: program 0 reads "Default 1".
  // The buffer leaves 16 bytes of room for the number.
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
  // Only index 0 is answered; any other index gets false.
  if (index != 0) return false;
  vst::copyString(text, programs[0].name, vst::kVstMaxProgNameLen);
  return true;
}

// The units are shown by the editor's read-outs; the host's label stays empty.
void ADelay::getParameterLabel(vst::VstInt32 index, char* label) {
  // In-range labels are set to empty; out-of-range ones are left untouched.
  if (static_cast<std::uint32_t>(index) < kNumParams) label[0] = '\0';
}

// The switches' texts follow the audio path's reading of them.
void ADelay::getParameterDisplay(vst::VstInt32 index, char* text) {
  displayText(index, processor.value(index), text, vst::kParamTextBytes);
}

void ADelay::getParameterName(vst::VstInt32 index, char* text) {
  if (static_cast<std::uint32_t>(index) >= kNumParams) return;
  const std::string_view name = kParameters[static_cast<std::size_t>(index)].name;
  // Copies at most kParamNameBytes - 1 characters, so the terminator always fits and long names
  // are cut short.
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
  // For this request, value carries the parameter index, the result is written as a float through
  // ptr, and 1 reports that it was handled.
  if (index == kRequestValueInUnits && ptr != nullptr) {
    *static_cast<float*>(ptr) = getParameterValueInUnits(static_cast<vst::VstInt32>(value));
    return 1;
  }
  // Here ptr is the file path. The request needs an editor, and the answer is 1 when the window
  // drew the snapshot, 0 otherwise.
  if (index == kRequestSnapshot && ptr != nullptr && bridge != nullptr) {
    return bridge->window().snapshot(static_cast<const char*>(ptr)) ? 1 : 0;
  }
  // Any other request, or one missing its pointer or editor, falls back to the base.
  return AudioEffectX::vendorSpecific(index, value, ptr, opt);
}

vst::AEffect* createEffectInstance(vst::HostCallback audioMaster) {
  try {
    // If allocation fails, the host gets null instead of an exception.
    return (new ADelay(audioMaster))->getAeffect();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace kelvara
