// One LV2 instance of the effect: a headless ADelay, driven from the ports
// the way a VST 2.4 host drives it through its AEffect record.
#pragma once

#include <array>
#include <cstdint>

#include "lv2/port_layout.h"
#include "shell/adelay.h"

namespace kelvara::lv2 {

class DspInstance {
 public:
  explicit DspInstance(double sampleRate);
  DspInstance(const DspInstance&) = delete;
  DspInstance& operator=(const DspInstance&) = delete;

  // A host may read an output port as soon as it has connected it, before
  // any run, so each output gets its value then, and again at activation.
  void connectPort(std::uint32_t port, void* data);
  void activate();
  // Hands every control input that changed since the last run to the effect
  // (once per run, as a VST 2.4 host's block would), then processes the
  // audio. Inputs and outputs may share buffers.
  void run(std::uint32_t frames);

 private:
  // The effect's host: it asks for the host's version and, every block,
  // whether the host is rendering offline (freewheeling).
  static vst::VstIntPtr hostCallback(vst::AEffect* effect, vst::VstInt32 opcode,
                                     vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                     float opt);
  bool freewheeling() const;
  // The latency and the clip lamp, into whichever output ports are connected.
  void writeOutputs();
  float clipLamp() const;

  ADelay effect;
  std::array<float*, kNumPorts> ports{};
  // The bits of each parameter value last handed over, by parameter index:
  // a value that did not change is not set again, NaN included.
  std::array<std::uint32_t, kNumParams> appliedBits{};
  bool anyApplied = false;
};

}  // namespace kelvara::lv2
