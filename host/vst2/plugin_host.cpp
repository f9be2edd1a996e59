/*
 * Hosts one VST 2.4 effect. The constructor finds the module's entry point, lets it create the
 * AEffect, tags the effect with this object and opens it. Every later call goes through the
 * effect's dispatcher or its function pointers. Calls from the plug-in arrive at hostCallback,
 * which finds the Plugin and lets answer reply from the atomic settings or record automation in
 * the locked event list. The later methods map this VST 2.4 vocabulary onto the format-independent
 * calls: names, identity, normalised values, activation and the vendor-specific requests.
 */
#include "host/vst2/plugin_host.h"

#include <cstdio>
#include <cstring>

#include "shell/vendor_requests.h"

namespace host {
namespace {

// The plug-in calls back while its entry point runs, before the host could
// tag the effect as its own; this names the Plugin being created meanwhile.
thread_local Plugin* pluginBeingLoaded = nullptr;

// Hosts hand out generous text buffers; plug-ins often write past the
// nominal limits, so do we.
constexpr std::size_t kTextBuffer = 256;

// Writes a four-character code with the most significant byte first. Bytes outside printable ASCII
// become '?', so the result is always four characters long.
std::string fourCharText(vst::VstInt32 code) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((static_cast<std::uint32_t>(code) >> shift) & 0xff);
    s += (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

}  // namespace

Plugin::Plugin(const std::string& path, const HostSettings& settings)
    : module_(path, settings.unloadModule ? Module::OnDestruction::unload
                                          : Module::OnDestruction::keepLoaded),
      version_(settings.version),
      processLevel_(settings.processLevel),
      sampleRate_(settings.sampleRate),
      blockSize_(settings.blockSize) {
  auto entry = module_.symbol<vst::PluginEntryProc>("VSTPluginMain");
  // Falls back to the older entry name when VSTPluginMain is absent.
  if (entry == nullptr) entry = module_.symbol<vst::PluginEntryProc>("main");
  if (entry == nullptr) {
    // Unloaded before throwing. A constructor that throws runs no destructor, so effClose is never
    // sent for an effect that was never opened.
    module_.unload();
    throw LoadError(path + " is not a VST 2.4 plug-in: it exports neither VSTPluginMain nor main");
  }
  // Set only around the entry call: callbacks made while the effect is being created carry no user
  // pointer yet.
  pluginBeingLoaded = this;
  effect_ = entry(&Plugin::hostCallback);
  pluginBeingLoaded = nullptr;
  if (effect_ == nullptr || effect_->magic != vst::kEffectMagic) {
    module_.unload();
    throw LoadError(effect_ == nullptr ? path + " refused to create an effect"
                                       : path + " returned an effect without the VST magic");
  }
  // From here on, hostCallback finds this object through effect->user instead of the thread-local.
  effect_->user = this;
  dispatch(vst::effOpen);
  // Sent after effOpen; these calls also store the values the host reports back.
  setSampleRate(settings.sampleRate);
  setBlockSize(settings.blockSize);
}

Plugin::~Plugin() {
  // Only effClose is sent here; the module is released afterwards when module_ is destroyed, as
  // its OnDestruction setting says.
  if (effect_ != nullptr) dispatch(vst::effClose);
}

vst::VstIntPtr Plugin::hostCallback(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                                    vst::VstIntPtr value, void* ptr, float opt) {
  Plugin* self = effect != nullptr && effect->user != nullptr ? static_cast<Plugin*>(effect->user)
                                                              : pluginBeingLoaded;
  // When no Plugin is known, the host still reports its version and answers 0 to everything else.
  if (self == nullptr) return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
  return self->answer(opcode, index, value, ptr, opt);
}

vst::VstIntPtr Plugin::answer(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value,
                              void* ptr, float opt) {
  (void)value;
  switch (opcode) {
    case vst::audioMasterVersion: return version_;
    case vst::audioMasterGetCurrentProcessLevel: return processLevel_;
    // The rate is truncated to an integer reply, so 44100.5 becomes 44100.
    case vst::audioMasterGetSampleRate: return static_cast<vst::VstIntPtr>(sampleRate_.load());
    case vst::audioMasterGetBlockSize: return blockSize_;
    case vst::audioMasterAutomate:
    case vst::audioMasterBeginEdit:
    case vst::audioMasterEndEdit: {
      // Locked because the plug-in may call from another thread while events() copies the list.
      std::lock_guard lock(eventsMutex_);
      events_.push_back({opcode, index, opcode == vst::audioMasterAutomate ? opt : 0.0f});
      return 1;
    }
    case vst::audioMasterGetVendorString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), "Kelvara test host");
      return 1;
    case vst::audioMasterGetProductString:
      if (ptr) std::strcpy(static_cast<char*>(ptr), "kelvara-host");
      return 1;
    case vst::audioMasterGetVendorVersion: return 1;
    default: return 0;
  }
}

vst::VstIntPtr Plugin::dispatch(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value,
                                void* ptr, float opt) {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

std::string Plugin::text(vst::VstInt32 opcode, vst::VstInt32 index) {
  // The buffer is zeroed and then forced to end in a null. A plug-in that writes nothing gives an
  // empty string, and one that writes to the limit is cut at 255 characters.
  char buffer[kTextBuffer] = {};
  dispatch(opcode, index, 0, buffer);
  buffer[kTextBuffer - 1] = '\0';
  return buffer;
}

std::string Plugin::vendorString() { return text(vst::effGetVendorString, 0); }
std::string Plugin::productString() { return text(vst::effGetProductString, 0); }
std::string Plugin::effectName() { return text(vst::effGetEffectName, 0); }
vst::VstInt32 Plugin::vendorVersion() {
  return static_cast<vst::VstInt32>(dispatch(vst::effGetVendorVersion));
}
vst::VstInt32 Plugin::category() {
  return static_cast<vst::VstInt32>(dispatch(vst::effGetPlugCategory));
}
vst::VstInt32 Plugin::vstVersion() {
  return static_cast<vst::VstInt32>(dispatch(vst::effGetVstVersion));
}

void Plugin::setParameter(vst::VstInt32 index, float value) {
  effect_->setParameter(effect_, index, value);
}
float Plugin::getParameter(vst::VstInt32 index) { return effect_->getParameter(effect_, index); }
std::string Plugin::parameterName(vst::VstInt32 index) { return text(vst::effGetParamName, index); }
std::string Plugin::parameterDisplay(vst::VstInt32 index) {
  return text(vst::effGetParamDisplay, index);
}
std::string Plugin::parameterLabel(vst::VstInt32 index) {
  return text(vst::effGetParamLabel, index);
}

std::string Plugin::programName() { return text(vst::effGetProgramName, 0); }
void Plugin::setProgramName(const std::string& name) {
  // Copied because the dispatcher takes a writable pointer.
  std::string copy = name;
  dispatch(vst::effSetProgramName, 0, 0, copy.data());
}

void Plugin::setSampleRate(float rate) {
  sampleRate_ = rate;
  dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
}
void Plugin::setBlockSize(vst::VstInt32 size) {
  blockSize_ = size;
  dispatch(vst::effSetBlockSize, 0, size);
}
void Plugin::resume() { dispatch(vst::effMainsChanged, 0, 1); }
void Plugin::suspend() { dispatch(vst::effMainsChanged, 0, 0); }

void Plugin::processReplacing(float** inputs, float** outputs, vst::VstInt32 frames) {
  effect_->processReplacing(effect_, inputs, outputs, frames);
}

std::vector<HostEvent> Plugin::events() const {
  std::lock_guard lock(eventsMutex_);
  return events_;
}

void Plugin::clearEvents() {
  std::lock_guard lock(eventsMutex_);
  events_.clear();
}

std::string Plugin::name() {
  const std::string product = productString();
  // Falls back to the effect name when the product string is empty.
  return product.empty() ? effectName() : product;
}

std::vector<std::pair<std::string, std::string>> Plugin::identity() {
  const vst::AEffect& e = *effect_;
  return {
      {"product", productString()},
      {"vendor", vendorString() + " (version " + std::to_string(vendorVersion()) + ")"},
      {"unique id", fourCharText(e.uniqueID)},
      {"VST version", std::to_string(vstVersion())},
      {"category", std::to_string(category())},
      {"inputs/outputs", std::to_string(e.numInputs) + "/" + std::to_string(e.numOutputs)},
      {"initial delay", std::to_string(e.initialDelay) + " samples"},
      {"programs", std::to_string(e.numPrograms) + " (current: " + programName() + ")"},
      {"editor", (e.flags & vst::effFlagsHasEditor) ? "yes" : "no"},
  };
}

void Plugin::setParameterValue(int position, double value) {
  // Narrowed to float, since VST 2.4 values are 0 to 1.
  setParameter(position, static_cast<float>(value));
}

std::optional<double> Plugin::valueInUnits(int position) {
  float units = 0.0f;
  // Asks through effVendorSpecific, with the position as value and a float to fill. Only a reply
  // of exactly 1 counts; anything else gives no value.
  if (dispatch(vst::effVendorSpecific, kelvara::kRequestValueInUnits, position, &units) != 1) {
    return std::nullopt;
  }
  return units;
}

void Plugin::setProcessLevel(ProcessLevel level) {
  setProcessLevel(level == ProcessLevel::offline ? vst::kVstProcessLevelOffline
                                                 : vst::kVstProcessLevelRealtime);
}

// The rate and block size are sent before effMainsChanged turns processing on.
void Plugin::activate(double sampleRate, int maxFrames) {
  setSampleRate(static_cast<float>(sampleRate));
  setBlockSize(maxFrames);
  resume();
}

void Plugin::process(float** inputs, float** outputs, int frames) {
  processReplacing(inputs, outputs, frames);
}

bool Plugin::drawEditorSnapshot(const std::string& path) {
  // Only a reply of exactly 1 counts as success; the path is passed as a writable pointer because
  // dispatch takes one.
  return dispatch(vst::effVendorSpecific, kelvara::kRequestSnapshot, 0,
                  const_cast<char*>(path.c_str())) == 1;
}

}  // namespace host
