#include "clap_plugin/effect.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "clap/abi/events.h"
#include "clap_plugin/descriptor.h"
#include "clap_plugin/parameter_ids.h"
#include "clap_plugin/plugin_record.h"
#include "parameters/state_record.h"
#include "parameters/value_in_units.h"

namespace kelvara::clap_plugin {
namespace {

// The two channels of a block's first port, or null when the host gave
// fewer, or 64-bit samples only.
float* const* stereoChannels(const clap::AudioBuffer* buffers, std::uint32_t count) {
  if (buffers == nullptr || count < 1) return nullptr;
  const clap::AudioBuffer& main = buffers[0];
  if (main.channelCount < 2 || main.data32 == nullptr || main.data32[0] == nullptr ||
      main.data32[1] == nullptr) {
    return nullptr;
  }
  return main.data32;
}

bool isSwitch(ParameterIndex index) { return kParameters[index].control == Control::key; }

}  // namespace

Effect::Effect(const clap::Host* host) : host(host) {
  plugin.desc = &kDescriptor;
  plugin.pluginData = this;
  fillPluginRecord(plugin);
}

// The editor's model is made here, once the host can be asked for its
// timers; the window comes with clap.gui's create and set_parent.
bool Effect::init() {
  try {
    editorGui = EditorGui::create(core, host);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Nothing in the engine depends on the block size, and it holds no buffer
// to size: it is kept to refuse larger blocks.
bool Effect::activate(double sampleRate, std::uint32_t maxFramesCount) {
  if (isActive() || !std::isfinite(sampleRate) || sampleRate <= 0.0 || maxFramesCount < 1) {
    return false;
  }
  maxFrames = maxFramesCount;
  core.sampleRate.store(static_cast<float>(sampleRate), std::memory_order_relaxed);
  active.store(true, std::memory_order_release);
  return true;
}

void Effect::deactivate() { active.store(false, std::memory_order_release); }

// Every parameter event of a block is applied before its first frame, as a
// VST 2.4 host's setParameter calls before processReplacing are: a block with
// the same values renders the same samples in both formats. Splitting the
// block at event times would play a change later than the VST 2.4 edition
// does for the same block, so the two would part.
clap::ProcessStatus Effect::process(const clap::Process* p) {
  if (!isActive() || p == nullptr || p->framesCount > maxFrames) return clap::kProcessError;
  const auto frames = static_cast<std::int32_t>(p->framesCount);
  float* const* inputs = nullptr;
  float* const* outputs = nullptr;
  if (frames > 0) {
    inputs = stereoChannels(p->audioInputs, p->audioInputsCount);
    outputs = stereoChannels(p->audioOutputs, p->audioOutputsCount);
    if (inputs == nullptr || outputs == nullptr) return clap::kProcessError;
  }
  take(p->inEvents);
  core.processor.prepare(core.sampleRate.load(std::memory_order_relaxed),
                         core.rendering.load(std::memory_order_relaxed) ? ProcessLevel::rendering
                                                                        : ProcessLevel::realtime);
  core.processor.process(inputs, outputs, frames);
  give(p->outEvents);
  return clap::kProcessContinue;
}

void Effect::take(const clap::InputEvents* in) {
  if (in == nullptr || in->size == nullptr || in->get == nullptr) return;
  const std::uint32_t count = in->size(in);
  for (std::uint32_t i = 0; i < count; ++i) {
    const clap::EventHeader* h = in->get(in, i);
    if (h == nullptr || h->spaceId != clap::kCoreEventSpace || h->type != clap::kEventParamValue ||
        h->size < sizeof(clap::ParamValueEvent)) {
      continue;
    }
    const auto* e = reinterpret_cast<const clap::ParamValueEvent*>(h);
    if (isParameterId(e->paramId)) {
      core.processor.setValue(static_cast<std::int32_t>(e->paramId), static_cast<float>(e->value));
    }
  }
}

void Effect::give(const clap::OutputEvents* out) {
  if (out == nullptr || out->tryPush == nullptr) return;
  while (const OutgoingEvent* next = core.toHost.front()) {
    bool taken = false;
    const auto id = static_cast<clap::Id>(next->index);
    if (next->type == clap::kEventParamValue) {
      clap::ParamValueEvent e{};
      e.header = {sizeof e, 0, clap::kCoreEventSpace, clap::kEventParamValue, 0};
      e.paramId = id;
      e.cookie = nullptr;
      e.noteId = -1;
      e.portIndex = -1;
      e.channel = -1;
      e.key = -1;
      e.value = next->value;
      taken = out->tryPush(out, &e.header);
    } else {
      clap::ParamGestureEvent e{};
      e.header = {sizeof e, 0, clap::kCoreEventSpace, next->type, 0};
      e.paramId = id;
      taken = out->tryPush(out, &e.header);
    }
    if (!taken) return;  // the host's list is full: the rest go next time
    core.toHost.pop();
  }
}

void Effect::flush(const clap::InputEvents* in, const clap::OutputEvents* out) {
  take(in);
  give(out);
}

bool Effect::parameterInfo(std::uint32_t position, clap::ParamInfo* info) const {
  if (info == nullptr || position >= kParameterCount) return false;
  const ParameterIndex index = indexAt(position);
  const ParameterRow& row = kParameters[index];
  *info = {};
  info->id = static_cast<clap::Id>(index);
  info->flags = clap::kParamIsAutomatable;
  if (isSwitch(index)) info->flags |= clap::kParamIsStepped;
  if (index == kBypass) info->flags |= clap::kParamIsBypass;
  info->cookie = nullptr;
  const std::size_t n = std::min(row.name.size(), sizeof info->name - 1);
  std::memcpy(info->name, row.name.data(), n);
  info->minValue = 0.0;
  info->maxValue = 1.0;
  info->defaultValue = row.defaultValue;
  return true;
}

bool Effect::parameterValue(clap::Id id, double* value) const {
  if (value == nullptr || !isParameterId(id)) return false;
  *value = core.processor.value(static_cast<std::int32_t>(id));
  return true;
}

bool Effect::valueToText(clap::Id id, double value, char* text, std::uint32_t capacity) const {
  if (text == nullptr || capacity == 0 || !isParameterId(id)) return false;
  unitText(static_cast<std::int32_t>(id), static_cast<float>(value), core.processor.values(),
           core.unitContext(), text, capacity);
  return true;
}

bool Effect::textToValue(clap::Id id, const char* text, double* value) const {
  if (text == nullptr || value == nullptr || !isParameterId(id)) return false;
  float normalised = 0.0f;
  if (!valueFromUnitText(static_cast<std::int32_t>(id), text, core.processor.values(),
                         core.unitContext(), &normalised)) {
    return false;
  }
  *value = normalised;
  return true;
}

bool Effect::save(const clap::OutputStream* stream) const {
  if (stream == nullptr || stream->write == nullptr) return false;
  const StateRecord record = stateRecordOf(core.processor.values());
  for (std::size_t done = 0; done < record.size();) {
    const std::uint64_t left = record.size() - done;
    const std::int64_t n = stream->write(stream, record.data() + done, left);
    if (n <= 0 || static_cast<std::uint64_t>(n) > left) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Asks the stream for the record's bytes and no more; the values change only
// once all of them arrived and make a sound record.
bool Effect::load(const clap::InputStream* stream) {
  if (stream == nullptr || stream->read == nullptr) return false;
  StateRecord record{};
  for (std::size_t done = 0; done < record.size();) {
    const std::uint64_t left = record.size() - done;
    const std::int64_t n = stream->read(stream, record.data() + done, left);
    if (n <= 0 || static_cast<std::uint64_t>(n) > left) return false;
    done += static_cast<std::size_t>(n);
  }
  ParameterValues values = core.processor.values();
  if (!readStateRecord(record.data(), record.size(), &values)) return false;
  for (std::int32_t index = 0; index < kNumParams; ++index) {
    if (holdsValue(index)) core.processor.setValue(index, values[static_cast<std::size_t>(index)]);
  }
  return true;
}

bool Effect::setRenderMode(clap::RenderMode mode) {
  if (mode != clap::kRenderRealtime && mode != clap::kRenderOffline) return false;
  core.rendering.store(mode == clap::kRenderOffline, std::memory_order_relaxed);
  return true;
}

bool Effect::valueInUnits(clap::Id id, double* units) const {
  if (units == nullptr || !isParameterId(id)) return false;
  const UnitContext context = core.unitContext();
  *units = kelvara::valueInUnits(static_cast<std::int32_t>(id), core.processor.values(),
                                 context.sampleRate, context.rendering);
  return true;
}

bool Effect::drawSnapshot(const char* path) {
  return editorGui != nullptr && path != nullptr && editorGui->snapshot(path);
}

}  // namespace kelvara::clap_plugin
