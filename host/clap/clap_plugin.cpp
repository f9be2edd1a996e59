/*
 * Hosts one CLAP plug-in. The constructor loads the module, creates and initialises the factory's
 * first plug-in, looks up its extensions and caches its port and parameter descriptions, which
 * later calls index by position. Parameter values set by the caller queue in pending_ under
 * mutex_. While inactive they go to the plug-in at once through params flush; while active they
 * join the next processBlock's input events. Events the plug-in emits from process or flush are
 * copied into sent_ under the same mutex. activate must come before processBlock, and deactivate
 * stops processing before it deactivates.
 */
#include "host/clap/clap_plugin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "host/clap/byte_streams.h"
#include "host/load_error.h"

namespace host {
namespace {

// Descriptor fields such as vendor or version may be null, so they are read through this.
std::string textOr(const char* text, const std::string& fallback = "") {
  return text != nullptr ? text : fallback;
}

}  // namespace

// host_ is declared before module_ and so is built first, which lets the plug-in be created
// against its record.
ClapPlugin::ClapPlugin(const std::string& path, const InstanceSettings& settings)
    : module_(path), settings_(settings) {
  const clap::PluginFactory& factory = module_.factory();
  // Only descriptor 0 is used, even when the factory offers several plug-ins.
  const clap::PluginDescriptor* desc =
      factory.getPluginCount(&factory) > 0 ? factory.getPluginDescriptor(&factory, 0) : nullptr;
  if (desc == nullptr || desc->id == nullptr) throw LoadError(path + " offers no CLAP plug-in");
  // Besides the module entry's own check, each plug-in descriptor carries its own CLAP version,
  // which is checked here.
  if (!clap::isCompatible(desc->clapVersion)) {
    throw LoadError(path + ": its plug-in is built for CLAP " + versionText(desc->clapVersion));
  }
  plugin_ = factory.createPlugin(&factory, host_.record(), desc->id);
  if (plugin_ == nullptr) throw LoadError(path + " refused to create plug-in " + desc->id);
  // The plug-in is destroyed before throwing because a constructor that throws never runs its
  // destructor.
  if (!plugin_->init(plugin_)) {
    plugin_->destroy(plugin_);
    throw LoadError(path + ": plug-in " + desc->id + " refused to initialise");
  }
  // Extensions are queried only after init succeeded. A pointer stays null when the plug-in lacks
  // that extension, and the calls below test it before use.
  params_ = extension<clap::PluginParams>(clap::kExtParams);
  audioPorts_ = extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
  latency_ = extension<clap::PluginLatency>(clap::kExtLatency);
  render_ = extension<clap::PluginRender>(clap::kExtRender);
  state_ = extension<clap::PluginState>(clap::kExtState);
  gui_ = extension<clap::PluginGui>(clap::kExtGui);
  timerSupport_ = extension<clap::PluginTimerSupport>(clap::kExtTimerSupport);
  fdSupport_ = extension<clap::PluginPosixFdSupport>(clap::kExtPosixFdSupport);
  toolRequests_ = extension<kelvara::ClapToolRequests>(kelvara::kClapExtToolRequests);
  readPorts();
  readParameters();
  // Sends the initial level from settings to the render extension.
  setProcessLevel(settings.processLevel);
}

ClapPlugin::~ClapPlugin() {
  if (editorOpen_) closeEditor();
  if (active_) deactivate();
  plugin_->destroy(plugin_);
}

void ClapPlugin::readPorts() {
  if (audioPorts_ == nullptr) return;
  // Inputs come first, then outputs, each in the plug-in's port order; processBlock hands out
  // consecutive channel pointers in this same order.
  for (bool isInput : {true, false}) {
    auto& ports = isInput ? inputPorts_ : outputPorts_;
    const std::uint32_t count = audioPorts_->count(plugin_, isInput);
    for (std::uint32_t i = 0; i < count; ++i) {
      clap::AudioPortInfo info{};
      if (!audioPorts_->get(plugin_, i, isInput, &info)) {
        throw LoadError(std::string("the plug-in does not describe its ") +
                        (isInput ? "input" : "output") + " port " + std::to_string(i));
      }
      // Forces a terminator into the fixed-size name so that later reads as a C string stop inside
      // the buffer.
      info.name[clap::kNameSize - 1] = '\0';
      ports.push_back(info);
    }
  }
}

void ClapPlugin::readParameters() {
  if (params_ == nullptr) return;
  const std::uint32_t count = params_->count(plugin_);
  // Position i in parameters_ is the plug-in's get_info index i, and every PluginInstance
  // parameter call takes this position.
  for (std::uint32_t i = 0; i < count; ++i) {
    clap::ParamInfo info{};
    if (!params_->getInfo(plugin_, i, &info)) {
      throw LoadError("the plug-in does not describe its parameter " + std::to_string(i));
    }
    info.name[clap::kNameSize - 1] = '\0';
    info.module[clap::kPathSize - 1] = '\0';
    parameters_.push_back(info);
  }
}

std::string ClapPlugin::name() { return textOr(descriptor().name); }
std::string ClapPlugin::vendor() { return textOr(descriptor().vendor); }

std::vector<std::pair<std::string, std::string>> ClapPlugin::identity() {
  const clap::PluginDescriptor& d = descriptor();
  std::string features;
  // features is a null-terminated array that may itself be null. Its entries are joined with ", ",
  // so {"audio-effect", "stereo"} gives "audio-effect, stereo".
  for (const char* const* f = d.features; f != nullptr && *f != nullptr; ++f) {
    features += (features.empty() ? "" : ", ") + std::string(*f);
  }
  std::string vendorText = textOr(d.vendor);
  if (d.version != nullptr && *d.version != '\0')
    vendorText += " (version " + textOr(d.version) + ")";
  std::string editor = "no";
  // An editor is reported only when the plug-in supports an embedded X11 window; false asks for
  // embedded rather than floating.
  if (gui_ != nullptr && gui_->isApiSupported(plugin_, clap::kWindowApiX11, false)) {
    editor = "X11, embedded";
  }
  // The latency entry may briefly activate and then deactivate the plug-in, and that deactivation
  // flushes pending values.
  return {
      {"product", textOr(d.name)},
      {"vendor", vendorText},
      {"id", textOr(d.id)},
      {"CLAP version", versionText(d.clapVersion)},
      {"features", features},
      {"inputs/outputs", std::to_string(inputChannels()) + "/" + std::to_string(outputChannels())},
      {"latency", std::to_string(latency()) + " samples"},
      {"state", state_ != nullptr ? "yes" : "no"},
      {"offline render", render_ != nullptr ? "told through clap.render" : "not told"},
      {"editor", editor},
  };
}

int ClapPlugin::inputChannels() {
  int channels = 0;
  // Channels are summed over all ports, so two stereo input ports give 4.
  for (const auto& p : inputPorts_) channels += static_cast<int>(p.channelCount);
  return channels;
}

int ClapPlugin::outputChannels() {
  int channels = 0;
  for (const auto& p : outputPorts_) channels += static_cast<int>(p.channelCount);
  return channels;
}

int ClapPlugin::latency() {
  if (latency_ == nullptr) return 0;
  if (active_) return static_cast<int>(latency_->get(plugin_));
  // A plug-in may know its latency only once it knows the rate and block
  // size: ask it during a brief activation.
  activate(settings_.sampleRate, settings_.blockSize);
  const int frames = static_cast<int>(latency_->get(plugin_));
  deactivate();
  return frames;
}

std::string ClapPlugin::parameterName(int position) { return parameters_.at(position).name; }

// Normalises the current plain value over [minValue, maxValue]. With min -60, max 0 and plain -15
// it gives 45/60 = 0.75. It gives 0 without a params extension, when getValue refuses, or for a
// zero range.
double ClapPlugin::parameterValue(int position) {
  const clap::ParamInfo& info = parameters_.at(position);
  double plain = info.defaultValue;
  if (params_ == nullptr || !params_->getValue(plugin_, info.id, &plain)) return 0.0;
  const double range = info.maxValue - info.minValue;
  return range != 0.0 ? (plain - info.minValue) / range : 0.0;
}

double ClapPlugin::plainValue(int position, double normalised) const {
  const clap::ParamInfo& info = parameters_.at(position);
  // This is the inverse of parameterValue: 0.75 on -60..0 gives -60 + 0.75 * 60 = -15.
  return info.minValue + normalised * (info.maxValue - info.minValue);
}

void ClapPlugin::setParameterValue(int position, double value) {
  {
    std::lock_guard lock(mutex_);
    // The change is queued in plain units at time 0.
    pending_.push_back({0, parameters_.at(position).id, plainValue(position, value)});
  }
  // An active plug-in takes its values with the next block, as a live host sends them.
  if (!active_) flush();
}

// Drains pending_ in the order the values were set. Each event carries the cookie from the
// matching ParamInfo; if ids repeat, the last match wins.
void ClapPlugin::takePendingInto(EventList& list) {
  std::lock_guard lock(mutex_);
  for (const ParamChange& c : pending_) {
    clap::ParamValueEvent e = paramValueEvent(c.time, c.id, c.value);
    for (const auto& info : parameters_) {
      if (info.id == c.id) e.cookie = info.cookie;
    }
    list.push(e.header);
  }
  pending_.clear();
}

void ClapPlugin::flush() {
  // Without a params extension, pending changes stay queued.
  if (params_ == nullptr) return;
  EventList in, out;
  takePendingInto(in);
  // The plug-in applies the input list and may push its own events into out, and those are
  // recorded like events from process.
  params_->flush(plugin_, in.input(), out.output());
  recordSent(out);
}

std::string ClapPlugin::parameterText(int position) {
  const clap::ParamInfo& info = parameters_.at(position);
  double plain = 0.0;
  if (params_ == nullptr || !params_->getValue(plugin_, info.id, &plain)) return "";
  char text[clap::kNameSize] = {};
  // When the plug-in gives no text, the plain value is printed with %g, so -15 becomes "-15".
  if (!params_->valueToText(plugin_, info.id, plain, text, sizeof text)) {
    std::snprintf(text, sizeof text, "%g", plain);
  }
  // Forces a terminator in case the plug-in filled the whole buffer.
  text[sizeof text - 1] = '\0';
  return text;
}

std::optional<double> ClapPlugin::valueInUnits(int position) {
  double units = 0.0;
  if (toolRequests_ == nullptr ||
      !toolRequests_->valueInUnits(plugin_, parameters_.at(position).id, &units)) {
    return std::nullopt;
  }
  return units;
}

bool ClapPlugin::drawEditorSnapshot(const std::string& path) {
  return toolRequests_ != nullptr && toolRequests_->drawSnapshot(plugin_, path.c_str());
}

void ClapPlugin::setProcessLevel(ProcessLevel level) {
  // The level is stored even without a render extension, so settings_ keeps it.
  settings_.processLevel = level;
  if (render_ != nullptr) {
    render_->set(plugin_,
                 level == ProcessLevel::offline ? clap::kRenderOffline : clap::kRenderRealtime);
  }
}

void ClapPlugin::activate(double sampleRate, int maxFrames) {
  // A second activate deactivates first, which stops processing and flushes pending values.
  if (active_) deactivate();
  if (maxFrames < 1) throw std::invalid_argument("a block holds at least one frame");
  maxFrames_ = static_cast<std::uint32_t>(maxFrames);
  // The plug-in is told blocks may range from 1 frame up to maxFrames_.
  if (!plugin_->activate(plugin_, sampleRate, 1, maxFrames_)) {
    throw LoadError(name() + " refused to activate at " + std::to_string(sampleRate) + " Hz");
  }
  // Settings are updated only after success, so a refusal keeps the previous rate and block size.
  settings_.sampleRate = sampleRate;
  settings_.blockSize = maxFrames;
  // One buffer per port carries that port's channel count. Data pointers are set per block in
  // processBlock.
  inputBuffers_.assign(inputPorts_.size(), clap::AudioBuffer{});
  outputBuffers_.assign(outputPorts_.size(), clap::AudioBuffer{});
  for (std::size_t i = 0; i < inputPorts_.size(); ++i) {
    inputBuffers_[i].channelCount = inputPorts_[i].channelCount;
  }
  for (std::size_t i = 0; i < outputPorts_.size(); ++i) {
    outputBuffers_[i].channelCount = outputPorts_[i].channelCount;
  }
  // Steady time restarts at 0 with every activation.
  steadyTime_ = 0;
  active_ = true;
}

void ClapPlugin::deactivate() {
  if (!active_) return;
  if (processing_) {
    // Processing must stop before the plug-in is deactivated.
    plugin_->stopProcessing(plugin_);
    processing_ = false;
  }
  plugin_->deactivate(plugin_);
  active_ = false;
  // Values set since the last block would be lost: deliver them.
  flush();
}

clap::ProcessStatus ClapPlugin::processBlock(float** inputs, float** outputs, int frames,
                                             const std::vector<ParamChange>& changes) {
  if (!active_) throw std::logic_error("process before activate");
  host_.setAudioThread(std::this_thread::get_id());
  // Processing starts on the first block after activation. If it is refused, processing_ stays
  // false and the next block tries again.
  if (!processing_) {
    if (!plugin_->startProcessing(plugin_)) return clap::kProcessError;
    processing_ = true;
  }
  blockEvents_.clear();
  // Pending values come first at time 0, then the caller's changes sorted by time. The stable sort
  // keeps equal times in the given order, so times {5, 0, 5} for ids a, b, c come out as b, a, c.
  takePendingInto(blockEvents_);
  std::vector<ParamChange> timed = changes;
  std::stable_sort(timed.begin(), timed.end(),
                   [](const ParamChange& a, const ParamChange& b) { return a.time < b.time; });
  for (const ParamChange& c : timed) {
    clap::ParamValueEvent e = paramValueEvent(c.time, c.id, c.value);
    for (const auto& info : parameters_) {
      if (info.id == c.id) e.cookie = info.cookie;
    }
    blockEvents_.push(e.header);
  }
  blockOutput_.clear();

  // Channel arrays are handed out in port order. With ports of 2 and 1 channels, port 0 gets
  // inputs[0] and inputs[1], and port 1 starts at inputs + 2.
  int channel = 0;
  for (auto& b : inputBuffers_) {
    b.data32 = inputs + channel;
    channel += static_cast<int>(b.channelCount);
  }
  channel = 0;
  for (auto& b : outputBuffers_) {
    b.data32 = outputs + channel;
    channel += static_cast<int>(b.channelCount);
  }
  clap::Process p{};
  p.steadyTime = steadyTime_;
  p.framesCount = static_cast<std::uint32_t>(frames);
  p.transport = nullptr;
  p.audioInputs = inputBuffers_.data();
  p.audioOutputs = outputBuffers_.data();
  p.audioInputsCount = static_cast<std::uint32_t>(inputBuffers_.size());
  p.audioOutputsCount = static_cast<std::uint32_t>(outputBuffers_.size());
  p.inEvents = blockEvents_.input();
  p.outEvents = blockOutput_.output();
  const clap::ProcessStatus status = plugin_->process(plugin_, &p);
  // Steady time advances by frames whatever status the plug-in returned.
  steadyTime_ += frames;
  // The plug-in's output events are copied out after process returns, while blockOutput_ still
  // holds them.
  recordSent(blockOutput_);
  return status;
}

void ClapPlugin::process(float** inputs, float** outputs, int frames) {
  // processBlock also returns kProcessError when startProcessing is refused, so that case is
  // silenced too.
  if (processBlock(inputs, outputs, frames) == clap::kProcessError) {
    // The output of a failed block is not to be used: silence stands in.
    for (int c = 0; c < outputChannels(); ++c) std::fill(outputs[c], outputs[c] + frames, 0.0f);
  }
}

// Keeps only core-space parameter value and gesture events whose declared size covers the struct,
// so the casts read inside the copied bytes. Gestures are recorded with value 0, and all other
// events are dropped.
void ClapPlugin::recordSent(const EventList& list) {
  std::lock_guard lock(mutex_);
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    const clap::EventHeader& h = list[i];
    if (h.spaceId != clap::kCoreEventSpace) continue;
    if (h.type == clap::kEventParamValue && h.size >= sizeof(clap::ParamValueEvent)) {
      const auto& e = reinterpret_cast<const clap::ParamValueEvent&>(h);
      sent_.push_back({h.type, e.paramId, e.value});
    } else if ((h.type == clap::kEventParamGestureBegin || h.type == clap::kEventParamGestureEnd) &&
               h.size >= sizeof(clap::ParamGestureEvent)) {
      const auto& e = reinterpret_cast<const clap::ParamGestureEvent&>(h);
      sent_.push_back({h.type, e.paramId, 0.0});
    }
  }
}

std::vector<ClapPlugin::SentEvent> ClapPlugin::sentEvents() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, so the caller can read it while blocks go on.
  return sent_;
}

void ClapPlugin::clearSentEvents() {
  std::lock_guard lock(mutex_);
  sent_.clear();
}

std::optional<std::vector<std::uint8_t>> ClapPlugin::saveState() {
  if (state_ == nullptr) return std::nullopt;
  MemoryOutputStream out;
  // Bytes are gathered in memory. A refusal gives nullopt even if the plug-in wrote some bytes.
  if (!state_->save(plugin_, out.stream())) return std::nullopt;
  return out.bytes();
}

bool ClapPlugin::loadState(const clap::InputStream* stream) {
  return state_ != nullptr && state_->load(plugin_, stream);
}

// Steps run in order: X11 support, embedded create, size, parent set to the host window, show. Any
// failure after create destroys the GUI, so a later call can start over.
bool ClapPlugin::openEditor(unsigned long parentWindow, std::uint32_t* width,
                            std::uint32_t* height) {
  if (gui_ == nullptr || editorOpen_) return false;
  if (!gui_->isApiSupported(plugin_, clap::kWindowApiX11, false)) return false;
  if (!gui_->create(plugin_, clap::kWindowApiX11, false)) return false;
  clap::Window window{};
  window.api = clap::kWindowApiX11;
  window.x11 = parentWindow;
  std::uint32_t w = 0, h = 0;
  if (!gui_->getSize(plugin_, &w, &h) || !gui_->setParent(plugin_, &window) ||
      !gui_->show(plugin_)) {
    gui_->destroy(plugin_);
    return false;
  }
  if (width != nullptr) *width = w;
  if (height != nullptr) *height = h;
  editorOpen_ = true;
  return true;
}

void ClapPlugin::closeEditor() {
  // editorOpen_ becomes true only after gui_ was used, so gui_ is non-null past this check.
  if (!editorOpen_) return;
  gui_->hide(plugin_);
  gui_->destroy(plugin_);
  editorOpen_ = false;
}

void ClapPlugin::runMainLoop(std::chrono::milliseconds duration) {
  RunLoop::Handlers handlers;
  // Timer and descriptor wake-ups are forwarded only when the plug-in has the matching support
  // extension.
  handlers.timer = [this](RunLoop::TimerId id) {
    if (timerSupport_ != nullptr) timerSupport_->onTimer(plugin_, id);
  };
  handlers.source = [this](RunLoop::Source fd, std::uint32_t readiness) {
    if (fdSupport_ != nullptr) {
      fdSupport_->onFd(plugin_, static_cast<int>(fd), posixFdFlagsOf(readiness));
    }
  };
  handlers.afterWake = [this] {
    // Runs the plug-in's main-thread callback when host_ reports one was requested.
    if (host_.takeCallbackRequest()) plugin_->onMainThread(plugin_);
    // While active, the plug-in's events go out with the next block.
    if (!active_ && host_.takeFlushRequest()) flush();
  };
  host_.mainLoop().runUntil(RunLoop::Clock::now() + duration, handlers);
}

}  // namespace host
