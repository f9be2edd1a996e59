// One loaded plug-in, whatever its format: what the render tool and the
// analyser need from it. Each format's host implements it (vst2/plugin_host.h
// for VST 2.4, clap/clap_plugin.h for CLAP, vst3/vst3_plugin.h for VST3);
// open_plugin.h picks one by the path.
//
// Parameters are addressed by position, 0 to parameterCount() - 1, and their
// values are normalised, 0 to 1, whatever range the format gives them; LV2
// plug-ins are the exception, in their own units (parameterRange says). Every
// call comes from one thread, which is the plug-in's main and audio thread
// alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace host {

// How the host is running the plug-in: live, or rendering to a file.
enum class ProcessLevel { realtime, offline };

// What a plug-in is opened with; activate() may change the rate and block later.
struct InstanceSettings {
  double sampleRate = 44100.0;
  int blockSize = 512;
  ProcessLevel processLevel = ProcessLevel::realtime;
};

class PluginInstance {
 public:
  virtual ~PluginInstance() = default;

  // The format's name as users know it ("VST 2.4", "CLAP").
  virtual std::string formatName() const = 0;
  // The plug-in's product name and vendor, as it reports them.
  virtual std::string name() = 0;
  virtual std::string vendor() = 0;
  // What else the format says about the plug-in, as label and text, in the
  // order a listing shows them.
  virtual std::vector<std::pair<std::string, std::string>> identity() = 0;

  // Audio channels, over all ports.
  virtual int inputChannels() = 0;
  virtual int outputChannels() = 0;
  // Frames by which the output lags the input.
  virtual int latency() = 0;
  // How the plug-in's own audio ports became these channels, when that is
  // not one to one ("mono plug-in run as dual mono ..."); empty otherwise.
  virtual std::string audioMapping() { return {}; }

  virtual int parameterCount() = 0;
  // The number the format stores the parameter under (a VST 2.4 index, a
  // CLAP id); sessions and automation use it.
  virtual std::uint32_t parameterId(int position) = 0;
  virtual std::string parameterName(int position) = 0;
  virtual double parameterValue(int position) = 0;
  virtual void setParameterValue(int position, double value) = 0;
  // The value as the plug-in writes it for people, and its unit when the
  // format keeps that apart.
  virtual std::string parameterText(int position) = 0;
  virtual std::string parameterUnit(int position) = 0;
  // Kelvara's own: the value in the units its editor shows; none from other
  // plug-ins or where the format cannot ask.
  virtual std::optional<double> valueInUnits(int position) = 0;
  // The range of the values setParameterValue takes: 0 to 1, normalised,
  // unless the format speaks in the plug-in's own units (LV2).
  struct ParameterRange {
    double minimum = 0.0;
    double maximum = 1.0;
    double defaultValue = 0.0;
    bool pluginUnits = false;
  };
  virtual ParameterRange parameterRange(int) { return {}; }
  // A short machine name beside the display name (an LV2 port symbol).
  virtual std::string parameterSymbol(int) { return {}; }
  // The position of the parameter named name (or with that symbol), ignoring
  // case; -1 if none.
  int findParameter(const std::string& name);

  // Processing. The level may change at any time; activate sizes the
  // plug-in for blocks of up to maxFrames frames.
  virtual void setProcessLevel(ProcessLevel level) = 0;
  virtual void activate(double sampleRate, int maxFrames) = 0;
  virtual void deactivate() = 0;
  // One block, between activate and deactivate: one pointer per channel.
  virtual void process(float** inputs, float** outputs, int frames) = 0;

  // Kelvara's own: its editor as it would look now, drawn into a PNG file at
  // path; false where the plug-in or the format cannot.
  virtual bool drawEditorSnapshot(const std::string& path) = 0;
};

}  // namespace host
