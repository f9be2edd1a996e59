// A plug-in loaded as kelvara-render --measure loads it: host settings first,
// then the parameters by name, then the probe that resumes it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "host/vst2/plugin_host.h"
#include "measure/plugin_probe.h"

inline constexpr double kRate = 48000.0;

class MeasuredPlugin {
 public:
  using Settings = std::vector<std::pair<std::string, float>>;

  // Throws std::runtime_error for a parameter name the plug-in lacks.
  explicit MeasuredPlugin(const std::string& path, const Settings& settings = {},
                          vst::VstInt32 processLevel = vst::kVstProcessLevelRealtime,
                          double rate = kRate);

  host::Plugin& plugin() { return plugin_; }
  measure::PluginProbe& probe() { return probe_; }

 private:
  host::Plugin plugin_;
  measure::PluginProbe probe_;
};
