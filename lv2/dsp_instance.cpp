/*
 * Drives the engine from the LV2 ports. connectPort records each buffer pointer. run copies the
 * value-holding control inputs into the processor, prepares it with the rate and level, then
 * processes audio. writeOutputs then refreshes the latency and clip ports.
 */
#include "lv2/dsp_instance.h"

namespace kelvara::lv2 {

DspInstance::DspInstance(double sampleRate) : sampleRate(static_cast<float>(sampleRate)) {}

ProcessLevel DspInstance::processLevel() const {
  const float* port = ports[kFreewheelPort];
  return port != nullptr && *port > 0.0f ? ProcessLevel::rendering : ProcessLevel::realtime;
}

void DspInstance::connectPort(std::uint32_t port, void* data) {
  // Port numbers past the layout are ignored, so the ports array is never written out of range.
  if (port >= kNumPorts) return;
  ports[port] = static_cast<float*>(data);
  if (port == kLatencyPort || port == kClipPort) writeOutputs();
}

void DspInstance::activate() { writeOutputs(); }

void DspInstance::writeOutputs() {
  if (float* latency = ports[kLatencyPort]) *latency = static_cast<float>(Processor::kLatency);
  if (float* clip = ports[kClipPort]) *clip = processor.clipIndicator();
}

void DspInstance::run(std::uint32_t frames) {
  for (std::int32_t i = 0; i < kNumParams; ++i) {
    // The indicator lane has no port, so it is skipped.
    if (!holdsValue(i)) continue;
    if (const float* port = ports[portOf(static_cast<ParameterIndex>(i))]) {
      processor.setValue(i, *port);
    }
  }
  processor.prepare(sampleRate, processLevel());

  // Audio runs only when all four audio ports are connected; controls and outputs update
  // regardless.
  if (ports[kInL] != nullptr && ports[kInR] != nullptr && ports[kOutL] != nullptr &&
      ports[kOutR] != nullptr) {
    const float* inputs[] = {ports[kInL], ports[kInR]};
    float* outputs[] = {ports[kOutL], ports[kOutR]};
    processor.process(inputs, outputs, static_cast<std::int32_t>(frames));
  }

  writeOutputs();
}

}  // namespace kelvara::lv2
