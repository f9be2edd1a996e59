// One LV2 instance of the plug-in: the engine, driven from the ports. Every
// run hands it the control ports' values and whether the host freewheels,
// then the audio; the latency and clip outputs report what it says.
#pragma once

#include <array>
#include <cstdint>

#include "engine/processor.h"
#include "lv2/port_layout.h"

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
  // Reads every control input once per run, as a VST 2.4 block reads its
  // parameters, then processes the audio. Inputs and outputs may share
  // buffers.
  void run(std::uint32_t frames);

 private:
  // While the host freewheels (export, bounce) it renders offline.
  ProcessLevel processLevel() const;
  // The latency and the clip lamp, into whichever output ports are connected.
  void writeOutputs();

  Processor processor;
  float sampleRate;
  std::array<float*, kNumPorts> ports{};
};

}  // namespace kelvara::lv2
