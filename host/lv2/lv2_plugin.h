// An LV2 plug-in hosted through lilv, named by its URI or its bundle folder:
// instantiated with the features of host_features.h, every port connected,
// a mono plug-in run as dual mono (two instances, one per channel). Its
// parameters are its control inputs, in the plug-in's own units and ranges;
// the freewheel and enable ports are the host's and not among them.
#pragma once

#include <lilv/lilv.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/lv2/host_features.h"
#include "host/plugin_instance.h"

namespace host {

class Lv2Plugin : public PluginInstance {
 public:
  // Finds and instantiates the plug-in; throws LoadError, naming the
  // required features we do not offer when that is why.
  explicit Lv2Plugin(const std::string& uriOrBundle, const InstanceSettings& settings = {});
  ~Lv2Plugin() override;
  Lv2Plugin(const Lv2Plugin&) = delete;
  Lv2Plugin& operator=(const Lv2Plugin&) = delete;

  // True when a mono plug-in runs as two instances, left and right.
  bool dualMono() const { return dualMono_; }
  std::string uri() const;

  // PluginInstance. Parameter positions follow the control inputs' port
  // order; parameterId is the port index.
  std::string formatName() const override { return "LV2"; }
  std::string name() override;
  std::string vendor() override;
  std::vector<std::pair<std::string, std::string>> identity() override;
  int inputChannels() override;
  int outputChannels() override;
  int latency() override;
  std::string audioMapping() override;
  int parameterCount() override { return static_cast<int>(parameters_.size()); }
  std::uint32_t parameterId(int position) override { return parameters_.at(position); }
  std::string parameterName(int position) override;
  std::string parameterSymbol(int position) override;
  ParameterRange parameterRange(int position) override;
  double parameterValue(int position) override;
  void setParameterValue(int position, double value) override;
  std::string parameterText(int position) override;
  std::string parameterUnit(int position) override;
  std::optional<double> valueInUnits(int) override { return std::nullopt; }
  void setProcessLevel(ProcessLevel level) override;
  void activate(double sampleRate, int maxFrames) override;
  void deactivate() override;
  void process(float** inputs, float** outputs, int frames) override;
  bool drawEditorSnapshot(const std::string&) override { return false; }

 private:
  enum class PortKind { audio, control, atom, cv, other };
  struct Port {
    PortKind kind = PortKind::other;
    bool input = false;
    bool sideChain = false;
    bool optional = false;  // lv2:connectionOptional
    bool toggled = false;
    bool integer = false;
    std::string symbol, name, unit;
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
    std::vector<std::pair<float, std::string>> scalePoints;
  };
  struct Instance {
    LilvInstance* instance = nullptr;
    std::vector<std::vector<std::uint64_t>> atomBuffers;  // by port; 8-byte aligned
  };

  void readPorts();
  void checkFeatures(const std::string& name) const;
  void instantiate(double sampleRate, int maxFrames);
  void freeInstances();
  void keepModuleLoaded();
  void runBlock(float** inputs, float** outputs, int frames);
  const Port& parameterPort(int position) const { return ports_.at(parameters_.at(position)); }

  const LilvPlugin* plugin_;
  std::string requestedAs_;
  InstanceSettings settings_;
  std::vector<Port> ports_;
  std::vector<float> controls_;  // by port index, shared by both instances
  std::vector<std::uint32_t> parameters_;
  std::vector<std::uint32_t> audioIn_, audioOut_;  // main audio, in port order
  bool dualMono_ = false;
  bool fixedBlock_ = false;  // the plug-in requires every block to be maxFrames long
  int latencyPort_ = -1, freewheelPort_ = -1, enabledPort_ = -1;

  std::unique_ptr<HostFeatures> features_;
  std::vector<Instance> instances_;
  double instanceRate_ = 0.0;
  int instanceMaxFrames_ = 0;
  bool active_ = false;

  // Block-sized scratch: silence for side-chain and CV inputs, a sink for
  // outputs nobody reads, whole blocks for a fixed-length plug-in's short ones.
  std::vector<float> silence_, sink_;
  std::vector<std::vector<float>> padIn_, padOut_;
  std::vector<float*> blockIn_, blockOut_;  // the block's channels, as runBlock takes them
  LV2_URID sequenceUrid_ = 0, chunkUrid_ = 0;
};

}  // namespace host
