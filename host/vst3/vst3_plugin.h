// A VST3 plug-in hosted the way a digital audio workstation hosts one: the
// bundle's module and factory, the first audio effect class it offers,
// created and initialised, its controller (the component itself, or a class
// of its own kept in step through the component's state), and blocks with
// parameter changes at their start. Besides the format-free PluginInstance
// calls it offers what tests need to reach further: the interfaces, timed
// parameter changes, state streams, the edits the controller sends and the
// embedded editor.
#pragma once

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/plugin_instance.h"
#include "host/vst3/component_handler.h"
#include "host/vst3/host_application.h"
#include "host/vst3/parameter_changes.h"
#include "host/vst3/plug_frame.h"
#include "host/vst3/vst3_module.h"
#include "vst3_interfaces/tool_requests.h"

namespace host {

class Vst3Plugin : public PluginInstance {
 public:
  // Loads the bundle at path and creates and initialises its first audio
  // effect class; throws LoadError.
  explicit Vst3Plugin(const std::string& path, const InstanceSettings& settings = {});
  ~Vst3Plugin() override;
  Vst3Plugin(const Vst3Plugin&) = delete;
  Vst3Plugin& operator=(const Vst3Plugin&) = delete;

  Vst3Module& module() { return module_; }
  Steinberg::Vst::IComponent* component() const { return component_; }
  Steinberg::Vst::IAudioProcessor* processor() const { return processor_; }
  Steinberg::Vst::IEditController* controller() const { return controller_; }
  bool singleComponent() const { return controllerIsComponent_; }
  const Steinberg::PClassInfo2& classInfo() const { return classInfo_; }
  const std::vector<Steinberg::Vst::ParameterInfo>& parameterInfos() const { return parameters_; }
  ComponentHandler& componentHandler() { return handler_; }

  // A change of a parameter by its id, frames into a block.
  struct ParamChange {
    std::int32_t offset;
    Steinberg::Vst::ParamID id;
    double value;
  };
  // One block with these changes, plus every value set or edited since the
  // last block (at offset 0); the plug-in's answer.
  Steinberg::tresult processBlock(float** inputs, float** outputs, int frames,
                                  const std::vector<ParamChange>& changes);

  // The component's state, and loading one into component and controller.
  std::optional<std::vector<std::uint8_t>> saveState();
  Steinberg::tresult loadState(const std::vector<std::uint8_t>& bytes);

  // The editor embedded in an X11 window of the host's; false where the
  // plug-in has none or refuses. Its size goes to width and height.
  bool openEditor(unsigned long parentWindow, int* width, int* height);
  void closeEditor();
  // Runs the frame's run loop (the editor's timers and descriptors).
  void runMainLoop(std::chrono::milliseconds duration) { frame_.run(duration); }
  PlugFrame& plugFrame() { return frame_; }

  // PluginInstance. Positions are the controller's parameter order.
  std::string formatName() const override { return "VST3"; }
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
  std::string parameterUnit(int position) override;
  std::optional<double> valueInUnits(int position) override;
  void setProcessLevel(ProcessLevel level) override;
  void activate(double sampleRate, int maxFrames) override;
  void deactivate() override;
  void process(float** inputs, float** outputs, int frames) override;
  bool drawEditorSnapshot(const std::string& path) override;

 private:
  template <typename Interface>
  Interface* query(Steinberg::FUnknown* object);
  int channels(Steinberg::Vst::BusDirection direction);
  void start();
  void stop();

  Vst3Module module_;
  HostApplication application_;
  ComponentHandler handler_;
  PlugFrame frame_;
  InstanceSettings settings_;
  Steinberg::PClassInfo2 classInfo_{};

  Steinberg::Vst::IComponent* component_ = nullptr;
  Steinberg::Vst::IAudioProcessor* processor_ = nullptr;
  Steinberg::Vst::IEditController* controller_ = nullptr;
  bool controllerIsComponent_ = false;
  kelvara::vst3::IToolRequests* toolRequests_ = nullptr;
  Steinberg::IPlugView* view_ = nullptr;
  std::vector<Steinberg::Vst::ParameterInfo> parameters_;

  std::atomic<bool> active_{false};
  double sampleRate_ = 44100.0;
  int maxFrames_ = 512;
  ParameterChanges blockChanges_;
  ParameterChanges outputChanges_;

  std::mutex mutex_;  // guards pending_
  std::vector<ParamChange> pending_;
};

}  // namespace host
