// A CLAP plug-in hosted the way a digital audio workstation hosts one: the
// module's entry and factory, the first plug-in it offers, created against
// our host record and driven through its extensions (audio-ports, params,
// state, latency, render, gui). Besides the format-free PluginInstance calls
// it offers what tests need to reach further: timed parameter events, the
// events the plug-in sends, state streams and the embedded editor.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "clap/abi/ext/audio_ports.h"
#include "clap/abi/ext/gui.h"
#include "clap/abi/ext/latency.h"
#include "clap/abi/ext/params.h"
#include "clap/abi/ext/posix_fd_support.h"
#include "clap/abi/ext/render.h"
#include "clap/abi/ext/state.h"
#include "clap/abi/ext/timer_support.h"
#include "clap/abi/plugin.h"
#include "clap/tool_requests.h"
#include "host/clap/clap_host.h"
#include "host/clap/clap_module.h"
#include "host/clap/event_list.h"
#include "host/plugin_instance.h"

namespace host {

class ClapPlugin : public PluginInstance {
 public:
  // Loads the module at path and creates and initialises its first plug-in;
  // throws LoadError.
  explicit ClapPlugin(const std::string& path, const InstanceSettings& settings = {});
  ~ClapPlugin() override;  // deactivates and destroys the plug-in
  ClapPlugin(const ClapPlugin&) = delete;
  ClapPlugin& operator=(const ClapPlugin&) = delete;

  const clap::Plugin* plugin() const { return plugin_; }
  const clap::PluginDescriptor& descriptor() const { return *plugin_->desc; }
  ClapHost& host() { return host_; }
  // The plug-in's record for an extension, or null.
  template <typename Record>
  const Record* extension(const char* id) const {
    return static_cast<const Record*>(plugin_->getExtension(plugin_, id));
  }

  // Ports and parameters as the plug-in described them after init.
  const std::vector<clap::AudioPortInfo>& inputPorts() const { return inputPorts_; }
  const std::vector<clap::AudioPortInfo>& outputPorts() const { return outputPorts_; }
  const std::vector<clap::ParamInfo>& parameterInfos() const { return parameters_; }

  // A parameter change in plain units (between the parameter's minimum and
  // maximum), frames into a block.
  struct ParamChange {
    std::uint32_t time;
    clap::Id id;
    double value;
  };
  // One block with these changes as its input events (sorted by time), plus
  // any value set since the last block; the plug-in's answer.
  clap::ProcessStatus processBlock(float** inputs, float** outputs, int frames,
                                   const std::vector<ParamChange>& changes = {});

  // Events the plug-in sent through process or flush, oldest first: values,
  // and gesture begin and end (value 0).
  struct SentEvent {
    std::uint16_t type;  // clap::EventType
    clap::Id id;
    double value;
    bool operator==(const SentEvent&) const = default;
  };
  std::vector<SentEvent> sentEvents() const;
  void clearSentEvents();

  // State through the state extension; none, or false, when it refuses.
  std::optional<std::vector<std::uint8_t>> saveState();
  bool loadState(const clap::InputStream* stream);

  // The editor embedded in an X11 window of the host's: created, placed and
  // shown; false if the plug-in has no X11 editor or refuses. The size it
  // reports goes to width and height.
  bool openEditor(unsigned long parentWindow, std::uint32_t* width, std::uint32_t* height);
  void closeEditor();
  // Runs the host's main loop for this long: the plug-in's timers and
  // descriptors, and the callbacks and flushes it requested.
  void runMainLoop(std::chrono::milliseconds duration);

  // PluginInstance. Positions are the order of params' get_info.
  std::string formatName() const override { return "CLAP"; }
  std::string name() override;
  std::string vendor() override;
  std::vector<std::pair<std::string, std::string>> identity() override;
  int inputChannels() override;
  int outputChannels() override;
  int latency() override;
  int parameterCount() override { return static_cast<int>(parameters_.size()); }
  std::uint32_t parameterId(int position) override { return parameters_.at(position).id; }
  std::string parameterName(int position) override;
  double parameterValue(int position) override;
  void setParameterValue(int position, double value) override;
  std::string parameterText(int position) override;
  std::string parameterUnit(int) override { return ""; }
  std::optional<double> valueInUnits(int position) override;
  void setProcessLevel(ProcessLevel level) override;
  void activate(double sampleRate, int maxFrames) override;
  void deactivate() override;
  void process(float** inputs, float** outputs, int frames) override;
  bool drawEditorSnapshot(const std::string& path) override;

 private:
  void readPorts();
  void readParameters();
  double plainValue(int position, double normalised) const;
  // Delivers pending changes outside processing, through flush.
  void flush();
  void recordSent(const EventList& list);
  // Appends the changes set since the last block, at time 0; locked.
  void takePendingInto(EventList& list);

  ClapHost host_;
  ClapModule module_;
  const clap::Plugin* plugin_ = nullptr;
  InstanceSettings settings_;

  const clap::PluginParams* params_ = nullptr;
  const clap::PluginAudioPorts* audioPorts_ = nullptr;
  const clap::PluginLatency* latency_ = nullptr;
  const clap::PluginRender* render_ = nullptr;
  const clap::PluginState* state_ = nullptr;
  const clap::PluginGui* gui_ = nullptr;
  const clap::PluginTimerSupport* timerSupport_ = nullptr;
  const clap::PluginPosixFdSupport* fdSupport_ = nullptr;
  const kelvara::ClapToolRequests* toolRequests_ = nullptr;

  std::vector<clap::AudioPortInfo> inputPorts_, outputPorts_;
  std::vector<clap::ParamInfo> parameters_;

  std::atomic<bool> active_{false};
  bool processing_ = false;  // between startProcessing and stopProcessing
  bool editorOpen_ = false;
  std::uint32_t maxFrames_ = 0;
  std::int64_t steadyTime_ = 0;

  // Block-sized scratch, made by activate.
  std::vector<clap::AudioBuffer> inputBuffers_, outputBuffers_;
  EventList blockEvents_, blockOutput_;

  mutable std::mutex mutex_;  // guards the two lists below
  std::vector<ParamChange> pending_;
  std::vector<SentEvent> sent_;
};

}  // namespace host
