/*
 * Hosts one VST3 audio effect. The constructor picks the factory's first audio-effect class,
 * creates and initialises its component, and takes the processor from it. The controller is either
 * the component itself or a separate class fed the component's state. Values set here and values
 * the editor performs are queued, then delivered at the start of the next processBlock, last value
 * per parameter, through preallocated change lists. activate, deactivate and setProcessLevel all
 * go through start and stop.
 */
#include "host/vst3/vst3_plugin.h"

#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <cstring>

#include "host/load_error.h"
#include "host/vst3/memory_stream.h"
#include "vst3_interfaces/utf16.h"

namespace host {

using namespace Steinberg;
using kelvara::vst3::fromUtf16;

namespace {

// Room for the changes of one block: every parameter, a few points each.
constexpr int kQueues = 128;
// There is room for 128 queues of 16 points; changes beyond that room are not delivered, since
// processBlock ignores the result of add.
constexpr int kPointsPerQueue = 16;

template <std::size_t N>
std::string textOf(const char8 (&text)[N]) {
  // strnlen stops at N, so a field filled to its end with no terminator still gives N characters.
  return std::string(text, strnlen(text, N));
}

std::string hexOf(const TUID id) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (int i = 0; i < 16; ++i) {
    const auto byte = static_cast<std::uint8_t>(id[i]);
    // Two uppercase digits per byte, high nibble first, 32 digits in all; byte 0x3A gives "3A".
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

}  // namespace

template <typename Interface>
Interface* Vst3Plugin::query(FUnknown* object) {
  void* found = nullptr;
  // A successful query adds a reference that the caller must release; a null object yields null.
  if (object == nullptr || object->queryInterface(Interface::iid, &found) != kResultOk) {
    return nullptr;
  }
  return static_cast<Interface*>(found);
}

Vst3Plugin::Vst3Plugin(const std::string& path, const InstanceSettings& settings)
    : module_(path),
      settings_(settings),
      blockChanges_(kQueues, kPointsPerQueue),
      outputChanges_(kQueues, kPointsPerQueue) {
  IPluginFactory& factory = module_.factory();
  bool found = false;
  // The loop stops at the first class whose category is the audio-effect category.
  for (int32 i = 0; i < factory.countClasses() && !found; ++i) {
    PClassInfo info{};
    if (factory.getClassInfo(i, &info) != kResultOk) continue;
    if (std::strncmp(info.category, kVstAudioEffectClass, PClassInfo::kCategorySize) != 0) continue;
    found = true;
    std::memcpy(classInfo_.cid, info.cid, sizeof(TUID));
    std::memcpy(classInfo_.category, info.category, sizeof info.category);
    std::memcpy(classInfo_.name, info.name, sizeof info.name);
    // getClassInfo2 rewrites classInfo_ with the fuller record. Without it, vendor, version and
    // the other extra fields stay zeroed and read as empty.
    if (IPluginFactory2* factory2 = module_.factory2(); factory2 != nullptr) {
      factory2->getClassInfo2(i, &classInfo_);
    }
  }
  if (!found) throw LoadError(path + " offers no VST3 audio effect");

  void* object = nullptr;
  if (factory.createInstance(classInfo_.cid, Vst::IComponent::iid, &object) != kResultOk ||
      object == nullptr) {
    // module_ is already constructed, so its destructor runs on this throw and calls ModuleExit.
    throw LoadError(path + " refused to create " + textOf(classInfo_.name));
  }
  component_ = static_cast<Vst::IComponent*>(object);
  if (component_->initialize(&application_) != kResultOk) {
    // A component that failed to initialise is released without terminate; after a successful
    // initialise, the failures below terminate it first.
    component_->release();
    throw LoadError(path + ": " + textOf(classInfo_.name) + " refused to initialise");
  }
  processor_ = query<Vst::IAudioProcessor>(component_);
  if (processor_ == nullptr) {
    component_->terminate();
    component_->release();
    throw LoadError(path + ": " + textOf(classInfo_.name) + " is no audio processor");
  }
  controller_ = query<Vst::IEditController>(component_);
  // Records whether controller_ is the component's own interface, which decides here and in the
  // destructor whether it gets its own terminate.
  controllerIsComponent_ = controller_ != nullptr;
  if (controller_ == nullptr) {
    TUID controllerId{};
    void* made = nullptr;
    if (component_->getControllerClassId(controllerId) == kResultOk &&
        factory.createInstance(controllerId, Vst::IEditController::iid, &made) == kResultOk &&
        made != nullptr) {
      controller_ = static_cast<Vst::IEditController*>(made);
      // A separate controller that fails to initialise is dropped, leaving the plug-in without
      // one. parameters_ then stays empty, and every position accessor throws std::out_of_range
      // from at.
      if (controller_->initialize(&application_) != kResultOk) {
        controller_->release();
        controller_ = nullptr;
      }
    }
  }
  // This extension is optional; when it is null, valueInUnits gives no value and
  // drawEditorSnapshot returns false.
  toolRequests_ = query<kelvara::vst3::IToolRequests>(component_);

  if (controller_ != nullptr) {
    controller_->setComponentHandler(&handler_);
    // A controller of its own starts from the component's state.
    if (!controllerIsComponent_) {
      MemoryStream state;
      if (component_->getState(&state) == kResultOk) {
        // getState leaves the position at the end; rewinding lets the controller read the same
        // bytes from the start.
        state.seek(0, IBStream::kIBSeekSet, nullptr);
        controller_->setComponentState(&state);
      }
    }
    for (int32 i = 0; i < controller_->getParameterCount(); ++i) {
      Vst::ParameterInfo info{};
      // Positions used by the accessors are indexes into parameters_, which holds only the infos
      // the controller returned.
      if (controller_->getParameterInfo(i, info) == kResultOk) parameters_.push_back(info);
    }
  }
  // Stereo in and out where the plug-in has a main bus each way.
  Vst::SpeakerArrangement in = Vst::SpeakerArr::kStereo, out = Vst::SpeakerArr::kStereo;
  processor_->setBusArrangements(&in, 1, &out, 1);
  setProcessLevel(settings.processLevel);
}

Vst3Plugin::~Vst3Plugin() {
  // Teardown runs opposite to set-up. The view and processing go first, then the extension, then
  // the controller with its handler cleared, and the component is terminated last.
  closeEditor();
  if (active_) deactivate();
  if (toolRequests_ != nullptr) toolRequests_->release();
  if (controller_ != nullptr) {
    controller_->setComponentHandler(nullptr);
    if (!controllerIsComponent_) controller_->terminate();
    controller_->release();
  }
  processor_->release();
  component_->terminate();
  component_->release();
}

std::string Vst3Plugin::name() { return textOf(classInfo_.name); }

std::string Vst3Plugin::vendor() {
  std::string vendor = textOf(classInfo_.vendor);
  if (vendor.empty()) {
    PFactoryInfo info{};
    // The class's vendor wins; an empty one falls back to the factory's vendor.
    if (module_.factory().getFactoryInfo(&info) == kResultOk) vendor = textOf(info.vendor);
  }
  return vendor;
}

std::vector<std::pair<std::string, std::string>> Vst3Plugin::identity() {
  std::string vendorText = vendor();
  if (const std::string version = textOf(classInfo_.version); !version.empty()) {
    // For example, vendor V with version 1.2 reads "V (version 1.2)".
    vendorText += " (version " + version + ")";
  }
  return {
      {"product", name()},
      {"vendor", vendorText},
      {"class ID", hexOf(classInfo_.cid)},
      {"category", textOf(classInfo_.category)},
      {"sub-categories", textOf(classInfo_.subCategories)},
      {"SDK version", textOf(classInfo_.sdkVersion)},
      {"inputs/outputs", std::to_string(inputChannels()) + "/" + std::to_string(outputChannels())},
      {"latency", std::to_string(latency()) + " samples"},
      {"controller", controllerIsComponent_ ? "the component itself" : "a class of its own"}};
}

int Vst3Plugin::channels(Vst::BusDirection direction) {
  int total = 0;
  // Sums every audio bus in the direction and skips buses whose info fails; two stereo buses give
  // 4.
  for (int32 i = 0; i < component_->getBusCount(Vst::kAudio, direction); ++i) {
    Vst::BusInfo info{};
    if (component_->getBusInfo(Vst::kAudio, direction, i, info) == kResultOk) {
      total += info.channelCount;
    }
  }
  return total;
}

int Vst3Plugin::inputChannels() { return channels(Vst::kInput); }

int Vst3Plugin::outputChannels() { return channels(Vst::kOutput); }

int Vst3Plugin::latency() { return static_cast<int>(processor_->getLatencySamples()); }

std::string Vst3Plugin::parameterName(int position) {
  return fromUtf16(parameters_.at(position).title, 128);
}

double Vst3Plugin::parameterValue(int position) {
  return controller_->getParamNormalized(parameters_.at(position).id);
}

void Vst3Plugin::setParameterValue(int position, double value) {
  // The controller changes at once, and the processor sees the value at offset 0 of the next
  // block.
  const Vst::ParamID id = parameters_.at(position).id;
  controller_->setParamNormalized(id, value);
  std::lock_guard lock(mutex_);
  pending_.push_back({0, id, value});
}

std::string Vst3Plugin::parameterText(int position) {
  const Vst::ParamID id = parameters_.at(position).id;
  Vst::String128 text{};
  // Gives the text of the controller's current value, or an empty string when the plug-in gives
  // none.
  if (controller_->getParamStringByValue(id, controller_->getParamNormalized(id), text) !=
      kResultOk) {
    return "";
  }
  return fromUtf16(text, 128);
}

std::string Vst3Plugin::parameterUnit(int position) {
  return fromUtf16(parameters_.at(position).units, 128);
}

std::optional<double> Vst3Plugin::valueInUnits(int position) {
  double units = 0.0;
  if (toolRequests_ == nullptr ||
      toolRequests_->valueInUnits(parameters_.at(position).id, &units) != kResultOk) {
    return std::nullopt;
  }
  return units;
}

bool Vst3Plugin::drawEditorSnapshot(const std::string& path) {
  return toolRequests_ != nullptr && toolRequests_->drawSnapshot(path.c_str()) == kResultOk;
}

void Vst3Plugin::setProcessLevel(ProcessLevel level) {
  if (level == settings_.processLevel) return;
  // Offline and live differ in the set-up, which only an inactive plug-in takes.
  const bool wasActive = active_;
  if (wasActive) stop();
  settings_.processLevel = level;
  if (wasActive) start();
}

void Vst3Plugin::activate(double sampleRate, int maxFrames) {
  // Calling this again while active restarts the plug-in with the new rate and block size.
  if (active_) stop();
  sampleRate_ = sampleRate;
  maxFrames_ = maxFrames;
  start();
}

void Vst3Plugin::deactivate() {
  if (active_) stop();
}

void Vst3Plugin::start() {
  // The order matters: setupProcessing runs while the component is inactive, then setActive, then
  // setProcessing; stop undoes the last two in reverse.
  Vst::ProcessSetup setup{};
  setup.processMode =
      settings_.processLevel == ProcessLevel::offline ? Vst::kOffline : Vst::kRealtime;
  setup.symbolicSampleSize = Vst::kSample32;
  setup.maxSamplesPerBlock = maxFrames_;
  setup.sampleRate = sampleRate_;
  processor_->setupProcessing(setup);
  component_->setActive(true);
  processor_->setProcessing(true);
  active_ = true;
}

void Vst3Plugin::stop() {
  processor_->setProcessing(false);
  component_->setActive(false);
  active_ = false;
}

tresult Vst3Plugin::processBlock(float** inputs, float** outputs, int frames,
                                 const std::vector<ParamChange>& changes) {
  // Both lists are reused each block, and clear only rewinds their count.
  blockChanges_.clear();
  outputChanges_.clear();
  // Values set, and what the editor performed, since the last block: the
  // last of each parameter, at the block's start, as a host forwards them.
  std::vector<ParamChange> since;
  {
    std::lock_guard lock(mutex_);
    // The lock is held only for the swap, which takes every pending value and leaves the list
    // empty.
    since.swap(pending_);
  }
  // Editor values go after values set here, so for the same parameter the editor's value wins.
  for (const ComponentHandler::Edit& e : handler_.takePerformed()) {
    since.push_back({0, e.id, e.value});
  }
  for (auto c = since.begin(); c != since.end(); ++c) {
    // Keeps only the last entry per id: since [(3, 0.2), (5, 0.7), (3, 0.9)] adds 5 = 0.7, then 3
    // = 0.9.
    const bool setAgain = std::any_of(c + 1, since.end(),
                                      [&](const ParamChange& later) { return later.id == c->id; });
    if (!setAgain) blockChanges_.add(c->id, 0, c->value);
  }
  // Caller changes join the same queues with their own offsets, after any offset-0 point added
  // above.
  for (const ParamChange& c : changes) blockChanges_.add(c.id, c.offset, c.value);

  Vst::AudioBusBuffers in{}, out{};
  // Channel counts are the totals over all buses even though one bus is passed each way, so the
  // pointer arrays must hold that many channels.
  in.numChannels = inputChannels();
  in.channelBuffers32 = inputs;
  out.numChannels = outputChannels();
  out.channelBuffers32 = outputs;
  Vst::ProcessData data{};
  data.processMode =
      settings_.processLevel == ProcessLevel::offline ? Vst::kOffline : Vst::kRealtime;
  data.symbolicSampleSize = Vst::kSample32;
  data.numSamples = frames;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &in;
  data.outputs = &out;
  data.inputParameterChanges = &blockChanges_;
  data.outputParameterChanges = &outputChanges_;
  return processor_->process(data);
}

void Vst3Plugin::process(float** inputs, float** outputs, int frames) {
  processBlock(inputs, outputs, frames, {});
}

std::optional<std::vector<std::uint8_t>> Vst3Plugin::saveState() {
  MemoryStream stream;
  // A getState failure gives no bytes rather than a partial stream.
  if (component_->getState(&stream) != kResultOk) return std::nullopt;
  return stream.bytes();
}

tresult Vst3Plugin::loadState(const std::vector<std::uint8_t>& bytes) {
  MemoryStream stream(bytes);
  const tresult result = component_->setState(&stream);
  if (result == kResultOk && controller_ != nullptr) {
    // The controller reads the same bytes from the start. Its result is ignored, and the
    // component's result is returned.
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    controller_->setComponentState(&stream);
  }
  return result;
}

bool Vst3Plugin::openEditor(unsigned long parentWindow, int* width, int* height) {
  // Refuses when there is no controller or a view is already open.
  if (controller_ == nullptr || view_ != nullptr) return false;
  view_ = controller_->createView(Vst::ViewType::kEditor);
  if (view_ == nullptr) return false;
  ViewRect size{};
  // The frame is set before attached is called, so it is in place when the view attaches.
  view_->setFrame(&frame_);
  if (view_->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue ||
      view_->getSize(&size) != kResultOk ||
      view_->attached(reinterpret_cast<void*>(parentWindow), kPlatformTypeX11EmbedWindowID) !=
          kResultOk) {
    // Any failed check undoes setFrame and releases the view, leaving the editor closed.
    view_->setFrame(nullptr);
    view_->release();
    view_ = nullptr;
    return false;
  }
  if (width != nullptr) *width = size.getWidth();
  if (height != nullptr) *height = size.getHeight();
  return true;
}

void Vst3Plugin::closeEditor() {
  if (view_ == nullptr) return;
  // removed detaches the view from its window before the frame is cleared and the reference is
  // dropped.
  view_->removed();
  view_->setFrame(nullptr);
  view_->release();
  view_ = nullptr;
}

}  // namespace host
