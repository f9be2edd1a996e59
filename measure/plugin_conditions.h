// What the figures were measured under: the plug-in, the host's settings and
// any random source of the plug-in that was running.
#pragma once

#include <string>
#include <vector>

#include "host/plugin_instance.h"

namespace measure {

// A parameter that adds randomness (hiss, drift) and was not at zero.
struct RandomSource {
  std::string name;
  float value;
};

struct Conditions {
  std::string product;  // the plug-in's name
  std::string vendor;
  double rate = 48000.0;
  int blockSize = 512;
  bool offline = false;               // the host's process level while measuring
  int latency = 0;                    // as the plug-in reports it, compensated
  std::vector<std::string> settings;  // NAME=VALUE as the user gave them
  std::vector<RandomSource> randomSources;
  std::string audioMapping;  // how the plug-in's ports became the channels, when not one to one
};

// Parameters whose names say they add noise or drift. A plug-in without any
// of these names simply has no random source to report.
inline const std::vector<std::string> kRandomSourceNames = {"Noise", "Analog Drift"};

// Reads the plug-in's identity and its random sources as set now.
Conditions describe(host::PluginInstance& plugin, double rate, int blockSize, bool offline,
                    std::vector<std::string> settings);

}  // namespace measure
