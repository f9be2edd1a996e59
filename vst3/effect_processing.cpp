// The processor half: buses, the stream's set-up and the audio block.
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>

#include "vst3/effect.h"
#include "vst3/parameter_list.h"
#include "vst3_interfaces/utf16.h"

namespace kelvara::vst3 {

using namespace Steinberg;

namespace {

// Only audio bus 0 exists, in either direction.
bool isMainAudioBus(Vst::MediaType type, int32 index) { return type == Vst::kAudio && index == 0; }

}  // namespace

tresult PLUGIN_API Effect::setIoMode(Vst::IoMode) { return kNotImplemented; }

// One stereo bus in, one out, and no event buses.
int32 PLUGIN_API Effect::getBusCount(Vst::MediaType type, Vst::BusDirection) {
  // Event buses are asked for with kEvent and get 0; both directions get the same answer.
  return type == Vst::kAudio ? 1 : 0;
}

tresult PLUGIN_API Effect::getBusInfo(Vst::MediaType type, Vst::BusDirection direction, int32 index,
                                      Vst::BusInfo& bus) {
  // Event buses and any index other than 0 are rejected before the record is filled.
  if (!isMainAudioBus(type, index)) return kInvalidArgument;
  bus.mediaType = Vst::kAudio;
  bus.direction = direction;
  bus.channelCount = 2;
  // The name depends only on direction.
  copyToUtf16(direction == Vst::kInput ? "Stereo In" : "Stereo Out", bus.name, std::size(bus.name));
  bus.busType = Vst::kMain;
  bus.flags = Vst::BusInfo::kDefaultActive;
  return kResultOk;
}

tresult PLUGIN_API Effect::getRoutingInfo(Vst::RoutingInfo&, Vst::RoutingInfo&) {
  return kNotImplemented;
}

tresult PLUGIN_API Effect::activateBus(Vst::MediaType type, Vst::BusDirection, int32 index, TBool) {
  // The requested state is ignored; only the existence of the bus decides the answer.
  return isMainAudioBus(type, index) ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API Effect::setActive(TBool) { return kResultOk; }

// Stereo in and out, and nothing else.
tresult PLUGIN_API Effect::setBusArrangements(Vst::SpeakerArrangement* inputs, int32 inputCount,
                                              Vst::SpeakerArrangement* outputs, int32 outputCount) {
  // Exactly one stereo input and one stereo output are accepted; mono, surround, extra buses or
  // null arrays all give kResultFalse.
  const bool stereo = inputCount == 1 && outputCount == 1 && inputs != nullptr &&
                      outputs != nullptr && inputs[0] == Vst::SpeakerArr::kStereo &&
                      outputs[0] == Vst::SpeakerArr::kStereo;
  return stereo ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Effect::getBusArrangement(Vst::BusDirection, int32 index,
                                             Vst::SpeakerArrangement& arrangement) {
  // Index 0 in either direction is stereo; there is no other bus.
  if (index != 0) return kInvalidArgument;
  arrangement = Vst::SpeakerArr::kStereo;
  return kResultOk;
}

tresult PLUGIN_API Effect::canProcessSampleSize(int32 symbolicSize) {
  // Only 32-bit float is accepted, matching the channelBuffers32 use in process.
  return symbolicSize == Vst::kSample32 ? kResultTrue : kResultFalse;
}

uint32 PLUGIN_API Effect::getLatencySamples() { return Processor::kLatency; }

// The engine reports no tail, so a host may stop calling process as soon as input ends.
uint32 PLUGIN_API Effect::getTailSamples() { return Vst::kNoTail; }

tresult PLUGIN_API Effect::setupProcessing(Vst::ProcessSetup& setup) {
  // The negated comparison also rejects NaN: with a rate of NaN, NaN > 0.0 is false, so the set-up
  // is refused, as are 0 and negative rates.
  if (setup.symbolicSampleSize != Vst::kSample32 || !(setup.sampleRate > 0.0)) {
    return kResultFalse;
  }
  // The engine, like a VST 2.4 host, takes the rate in single precision.
  sampleRate.store(static_cast<float>(setup.sampleRate), std::memory_order_relaxed);
  // process reads this per block too, from data.processMode, for the engine; this flag serves the
  // value texts.
  renderingOffline.store(setup.processMode == Vst::kOffline, std::memory_order_relaxed);
  return kResultOk;
}

tresult PLUGIN_API Effect::setProcessing(TBool) { return kResultOk; }

void Effect::applyParameterChanges(Vst::IParameterChanges* changes) {
  if (changes == nullptr) return;
  const int32 count = changes->getParameterCount();
  for (int32 q = 0; q < count; ++q) {
    Vst::IParamValueQueue* queue = changes->getParameterData(q);
    if (queue == nullptr) continue;
    const std::int32_t index = indexOfId(queue->getParameterId());
    const int32 points = queue->getPointCount();
    // Queues for unknown ids or with no points are skipped.
    if (index < 0 || points <= 0) continue;
    // A VST 2.4 host sets a value before the block that follows: the block
    // takes the value where the queue ends, from its first sample.
    int32 offset = 0;
    Vst::ParamValue value = 0.0;
    // Only the last point counts: points at offsets 0, 64 and 200 with values 0.2, 0.5 and 0.8 set
    // 0.8 for the whole block. A failed read leaves the engine's value as it was.
    if (queue->getPoint(points - 1, offset, value) == kResultOk) {
      processor.setValue(index, static_cast<float>(value));
    }
  }
}

tresult PLUGIN_API Effect::process(Vst::ProcessData& data) {
  // Changes are applied before the sample check so that a call with zero samples, used by hosts to
  // flush parameters, still reaches the engine.
  applyParameterChanges(data.inputParameterChanges);
  if (data.numSamples <= 0) return kResultOk;  // a call that only brings values
  if (data.symbolicSampleSize != Vst::kSample32) return kResultFalse;

  // The engine is told the rate and the render level before every block, so a change by
  // setupProcessing takes effect at the next block.
  processor.prepare(sampleRate.load(std::memory_order_relaxed), data.processMode == Vst::kOffline
                                                                    ? ProcessLevel::rendering
                                                                    : ProcessLevel::realtime);
  // The first bus must carry at least two channels; only the first two are used.
  const bool haveInput = data.numInputs > 0 && data.inputs != nullptr &&
                         data.inputs[0].numChannels >= 2 &&
                         data.inputs[0].channelBuffers32 != nullptr;
  const bool haveOutput = data.numOutputs > 0 && data.outputs != nullptr &&
                          data.outputs[0].numChannels >= 2 &&
                          data.outputs[0].channelBuffers32 != nullptr;
  // Without usable output buffers nothing is written, but the parameter changes above are kept.
  if (!haveOutput) return kResultOk;
  float* const* outputs = data.outputs[0].channelBuffers32;
  if (!haveInput) {
    // Nothing to process: silence out.
    for (int c = 0; c < 2; ++c) std::fill_n(outputs[c], data.numSamples, 0.0f);
    // Bits 0 and 1 mark both output channels as silent.
    data.outputs[0].silenceFlags = 3;
    return kResultOk;
  }
  // The engine reads and writes the first two channels of the main buses for numSamples frames.
  processor.process(data.inputs[0].channelBuffers32, outputs, data.numSamples);
  // Cleared because the output now holds processed audio, which may not be silent.
  data.outputs[0].silenceFlags = 0;
  return kResultOk;
}

}  // namespace kelvara::vst3
