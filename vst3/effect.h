// The VST3 edition: one object that is both the audio processor and the edit
// controller, over the engine. Hosts load it as a single component (no
// separate controller class, no messages between two halves): the editor
// reads the engine's clip lamp directly, and one state record serves both
// halves.
//
// Threads, as VST3 has them. The audio thread calls process (and
// setupProcessing and setProcessing around it); everything else comes on
// the host's main (user-interface) thread. The processor's values live in
// the engine, the controller's in atomics of their own: the host moves
// changes from one to the other (performEdit here, a queue in process), as it
// would between two components.
#pragma once

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <array>
#include <atomic>
#include <memory>

#include "editor/aeff_gui_editor.h"
#include "editor/editor_model.h"
#include "engine/processor.h"
#include "parameters/unit_text.h"
#include "vst3_interfaces/tool_requests.h"

namespace kelvara::vst3 {

class Effect final : public Steinberg::Vst::IComponent,
                     public Steinberg::Vst::IAudioProcessor,
                     public Steinberg::Vst::IProcessContextRequirements,
                     public Steinberg::Vst::IEditController,
                     public IToolRequests,
                     public EditorModel {
 public:
  Effect();  // one reference, the creator's
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;

  // FUnknown
  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** object) override;
  Steinberg::uint32 PLUGIN_API addRef() override;
  Steinberg::uint32 PLUGIN_API release() override;

  // IPluginBase
  Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
  Steinberg::tresult PLUGIN_API terminate() override;

  // IComponent
  Steinberg::tresult PLUGIN_API getControllerClassId(Steinberg::TUID classId) override;
  Steinberg::tresult PLUGIN_API setIoMode(Steinberg::Vst::IoMode mode) override;
  Steinberg::int32 PLUGIN_API getBusCount(Steinberg::Vst::MediaType type,
                                          Steinberg::Vst::BusDirection direction) override;
  Steinberg::tresult PLUGIN_API getBusInfo(Steinberg::Vst::MediaType type,
                                           Steinberg::Vst::BusDirection direction,
                                           Steinberg::int32 index,
                                           Steinberg::Vst::BusInfo& bus) override;
  Steinberg::tresult PLUGIN_API getRoutingInfo(Steinberg::Vst::RoutingInfo& in,
                                               Steinberg::Vst::RoutingInfo& out) override;
  Steinberg::tresult PLUGIN_API activateBus(Steinberg::Vst::MediaType type,
                                            Steinberg::Vst::BusDirection direction,
                                            Steinberg::int32 index,
                                            Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
  // The state record, for the component and the controller alike (the two
  // interfaces share these two calls).
  Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
  Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;

  // IAudioProcessor
  Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                   Steinberg::int32 inputCount,
                                                   Steinberg::Vst::SpeakerArrangement* outputs,
                                                   Steinberg::int32 outputCount) override;
  Steinberg::tresult PLUGIN_API
  getBusArrangement(Steinberg::Vst::BusDirection direction, Steinberg::int32 index,
                    Steinberg::Vst::SpeakerArrangement& arrangement) override;
  Steinberg::tresult PLUGIN_API canProcessSampleSize(Steinberg::int32 symbolicSize) override;
  Steinberg::uint32 PLUGIN_API getLatencySamples() override;
  Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
  Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
  Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;
  Steinberg::uint32 PLUGIN_API getTailSamples() override;

  // IProcessContextRequirements: no transport or tempo needed.
  Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override { return 0; }

  // IEditController
  Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
  Steinberg::int32 PLUGIN_API getParameterCount() override;
  Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 position,
                                                 Steinberg::Vst::ParameterInfo& info) override;
  Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::ParamValue value,
                                                      Steinberg::Vst::String128 text) override;
  Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id,
                                                      Steinberg::Vst::TChar* text,
                                                      Steinberg::Vst::ParamValue& value) override;
  Steinberg::Vst::ParamValue PLUGIN_API
  normalizedParamToPlain(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
  Steinberg::Vst::ParamValue PLUGIN_API
  plainParamToNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue plain) override;
  Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
  Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                   Steinberg::Vst::ParamValue value) override;
  Steinberg::tresult PLUGIN_API
  setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
  Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

  // IToolRequests
  Steinberg::tresult PLUGIN_API valueInUnits(Steinberg::Vst::ParamID id, double* units) override;
  Steinberg::tresult PLUGIN_API drawSnapshot(const char* path) override;

  // EditorModel: the controller's values, gestures through the host's
  // component handler, the engine's clip lamp.
  float value(std::int32_t index) override;
  float valueInUnits(std::int32_t index) override;
  void beginGesture(std::int32_t index) override;
  void userChange(std::int32_t index, float value) override;
  void endGesture(std::int32_t index) override;
  float clipLamp() override { return processor.clipIndicator(); }

  // The editor the views show, for the effect's whole life (so that a value
  // from any thread always finds it); null in a build without an editor.
  AEffGUIEditor* editor() const { return editor_.get(); }

 private:
  ~Effect();  // through release

  // The controller's values, with the index's value in it.
  ParameterValues controllerValues() const;
  // Sets the controller's value of index and shows it in the open editor.
  void setControllerValue(std::int32_t index, float value);
  UnitContext unitContext() const;
  // The last value each queue holds, into the engine (audio thread).
  void applyParameterChanges(Steinberg::Vst::IParameterChanges* changes);

  std::atomic<Steinberg::uint32> references{1};
  Processor processor;
  std::array<std::atomic<float>, kNumParams> controllerValue;

  // From setupProcessing, for the value texts' "Quality".
  std::atomic<float> sampleRate{44100.0f};
  std::atomic<bool> renderingOffline{false};

  Steinberg::Vst::IComponentHandler* componentHandler = nullptr;
  // Created last: it reads the members above.
  std::unique_ptr<AEffGUIEditor> editor_;
};

}  // namespace kelvara::vst3
