#include "lv2/dsp_instance.h"

#include <bit>

namespace kelvara::lv2 {

DspInstance::DspInstance(double sampleRate) : effect(&DspInstance::hostCallback) {
  // Until here the effect's questions find no instance and get a live host's answers.
  effect.getAeffect()->user = this;
  effect.setSampleRate(static_cast<float>(sampleRate));
}

vst::VstIntPtr DspInstance::hostCallback(vst::AEffect* effect, vst::VstInt32 opcode,
                                         vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                         float opt) {
  (void)index, (void)value, (void)ptr, (void)opt;
  const auto* self = effect != nullptr ? static_cast<const DspInstance*>(effect->user) : nullptr;
  switch (opcode) {
    case vst::audioMasterVersion: return vst::kVstVersion;
    case vst::audioMasterGetCurrentProcessLevel:
      return self != nullptr && self->freewheeling() ? vst::kVstProcessLevelOffline
                                                     : vst::kVstProcessLevelRealtime;
    default: return 0;
  }
}

bool DspInstance::freewheeling() const {
  const float* port = ports[kFreewheelPort];
  return port != nullptr && *port > 0.0f;
}

void DspInstance::connectPort(std::uint32_t port, void* data) {
  if (port >= kNumPorts) return;
  ports[port] = static_cast<float*>(data);
  if (port == kLatencyPort || port == kClipPort) writeOutputs();
}

void DspInstance::activate() { writeOutputs(); }

void DspInstance::writeOutputs() {
  if (float* latency = ports[kLatencyPort]) {
    *latency = static_cast<float>(effect.getAeffect()->initialDelay);
  }
  if (float* clip = ports[kClipPort]) *clip = clipLamp();
}

// The effect's indicator starts every instance lit for three quarters of a
// second, as the VST 2.4 editor's lamp shows it; the clip port says only
// whether the output went over full scale, so it stays dark until it has.
float DspInstance::clipLamp() const {
  return effect.outputHasClipped() ? effect.clipIndicator().load(std::memory_order_relaxed) : 0.0f;
}

void DspInstance::run(std::uint32_t frames) {
  for (std::int32_t i = 0; i < kNumParams; ++i) {
    if (!holdsValue(i)) continue;
    const auto index = static_cast<ParameterIndex>(i);
    const float* port = ports[portOf(index)];
    if (port == nullptr) continue;
    const float value = *port;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    if (anyApplied && bits == appliedBits[index]) continue;
    effect.setParameter(index, value);
    appliedBits[index] = bits;
  }
  anyApplied = true;

  if (ports[kInL] != nullptr && ports[kInR] != nullptr && ports[kOutL] != nullptr &&
      ports[kOutR] != nullptr) {
    float* inputs[] = {ports[kInL], ports[kInR]};
    float* outputs[] = {ports[kOutL], ports[kOutR]};
    effect.processReplacing(inputs, outputs, static_cast<vst::VstInt32>(frames));
  }

  writeOutputs();
}

}  // namespace kelvara::lv2
