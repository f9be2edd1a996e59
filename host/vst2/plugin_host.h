// A small VST 2.4 host: loads a plug-in module (module.h), creates its effect
// through the exported entry point and talks to it only through the AEffect
// record, the way a digital audio workstation does. Besides the format-free
// PluginInstance calls it offers the record and the dispatcher themselves.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/load_error.h"
#include "host/module.h"
#include "host/plugin_instance.h"
#include "vst/vst_abi.h"

namespace host {

// One call the plug-in made to the host that a test or tool may want to see.
struct HostEvent {
  vst::VstInt32 opcode;  // audioMasterAutomate, audioMasterBeginEdit or audioMasterEndEdit
  vst::VstInt32 index;
  float value;  // the automated value; 0 for begin and end
  bool operator==(const HostEvent&) const = default;
};

// What the host answers when the plug-in asks; settable from any thread.
struct HostSettings {
  vst::VstIntPtr version = vst::kVstVersion;
  vst::VstInt32 processLevel = vst::kVstProcessLevelRealtime;
  float sampleRate = 44100.0f;
  vst::VstInt32 blockSize = 512;
  // Like many hosts, keep a module loaded once its effect is closed. Graphics
  // libraries it pulls in (pixman) keep static tables for the life of the
  // process; unloading them makes those look like leaks.
  bool unloadModule = false;
};

class Plugin : public PluginInstance {
 public:
  // Loads the module at path and creates its effect; throws LoadError.
  explicit Plugin(const std::string& path, const HostSettings& settings = {});
  ~Plugin() override;  // closes the effect, then unloads the module if asked to
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  vst::AEffect* effect() const { return effect_; }
  vst::VstIntPtr dispatch(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f);

  // Identity.
  std::string vendorString();
  std::string productString();
  std::string effectName();
  vst::VstInt32 vendorVersion();
  vst::VstInt32 category();
  vst::VstInt32 vstVersion();
  vst::VstInt32 numParams() const { return effect_->numParams; }

  // Parameters.
  void setParameter(vst::VstInt32 index, float value);
  float getParameter(vst::VstInt32 index);
  std::string parameterName(vst::VstInt32 index) override;
  std::string parameterDisplay(vst::VstInt32 index);
  std::string parameterLabel(vst::VstInt32 index);

  // Programs.
  std::string programName();
  void setProgramName(const std::string& name);

  // Processing set-up and audio. setSampleRate also changes the host's answer.
  void setSampleRate(float rate);
  void setBlockSize(vst::VstInt32 size);
  void resume();
  void suspend();
  void processReplacing(float** inputs, float** outputs, vst::VstInt32 frames);

  // The host side of the conversation.
  void setProcessLevel(vst::VstInt32 level) { processLevel_ = level; }
  vst::VstInt32 processLevel() const { return processLevel_; }
  std::vector<HostEvent> events() const;
  void clearEvents();

  // PluginInstance: positions are the effect's parameter indexes.
  std::string formatName() const override { return "VST 2.4"; }
  std::string name() override;  // the product string, else the effect name
  std::string vendor() override { return vendorString(); }
  std::vector<std::pair<std::string, std::string>> identity() override;
  int inputChannels() override { return effect_->numInputs; }
  int outputChannels() override { return effect_->numOutputs; }
  int latency() override { return effect_->initialDelay; }
  int parameterCount() override { return numParams(); }
  std::uint32_t parameterId(int position) override { return static_cast<std::uint32_t>(position); }
  double parameterValue(int position) override { return getParameter(position); }
  void setParameterValue(int position, double value) override;
  std::string parameterText(int position) override { return parameterDisplay(position); }
  std::string parameterUnit(int position) override { return parameterLabel(position); }
  std::optional<double> valueInUnits(int position) override;
  void setProcessLevel(ProcessLevel level) override;
  void activate(double sampleRate, int maxFrames) override;
  void deactivate() override { suspend(); }
  void process(float** inputs, float** outputs, int frames) override;
  bool drawEditorSnapshot(const std::string& path) override;

 private:
  static vst::VstIntPtr hostCallback(vst::AEffect* effect, vst::VstInt32 opcode,
                                     vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                     float opt);
  vst::VstIntPtr answer(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                        float opt);
  std::string text(vst::VstInt32 opcode, vst::VstInt32 index);

  Module module_;
  vst::AEffect* effect_ = nullptr;
  vst::VstIntPtr version_;
  std::atomic<vst::VstInt32> processLevel_;
  std::atomic<float> sampleRate_;
  std::atomic<vst::VstInt32> blockSize_;
  mutable std::mutex eventsMutex_;
  std::vector<HostEvent> events_;
};

}  // namespace host
