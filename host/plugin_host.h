// A small VST 2.4 host: loads a plug-in module with dlopen, creates its effect
// through the exported entry point and talks to it only through the AEffect
// record, the way a digital audio workstation does.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "vst/vst_abi.h"

namespace host {

// Thrown when a module cannot be loaded or gives no effect.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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

class Plugin {
 public:
  // Loads the module at path and creates its effect; throws LoadError.
  explicit Plugin(const std::string& path, const HostSettings& settings = {});
  ~Plugin();  // closes the effect, then the module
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
  std::string parameterName(vst::VstInt32 index);
  std::string parameterDisplay(vst::VstInt32 index);
  std::string parameterLabel(vst::VstInt32 index);
  // Finds a parameter by its reported name, ignoring case; -1 when there is none.
  vst::VstInt32 findParameter(const std::string& name);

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

 private:
  static vst::VstIntPtr hostCallback(vst::AEffect* effect, vst::VstInt32 opcode,
                                     vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                     float opt);
  vst::VstIntPtr answer(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                        float opt);
  std::string text(vst::VstInt32 opcode, vst::VstInt32 index);

  void* module_ = nullptr;
  bool unloadModule_;
  vst::AEffect* effect_ = nullptr;
  vst::VstIntPtr version_;
  std::atomic<vst::VstInt32> processLevel_;
  std::atomic<float> sampleRate_;
  std::atomic<vst::VstInt32> blockSize_;
  mutable std::mutex eventsMutex_;
  std::vector<HostEvent> events_;
};

}  // namespace host
