// All four measurements of one plug-in, under one set of conditions.
#pragma once

#include <string>
#include <vector>

#include "measure/aliasing.h"
#include "measure/cpu_cost.h"
#include "measure/frequency_response.h"
#include "measure/harmonics.h"
#include "measure/plugin_conditions.h"
#include "measure/transfer_curve.h"

namespace measure {

struct Measurements {
  Conditions conditions;
  FrequencyResponse response;
  TransferCurve transfer;
  HarmonicAnalysis harmonics;
  std::vector<AliasAnalysis> aliasing;  // one per tone below 0.45 × the rate, rising
  CpuCost cpu;                          // filled by measureCpuCost's caller; may stay empty
};

// The aliasing tones: 9 kHz is the one plotted; 5 kHz shows a factor's
// headroom at milder folding.
inline const std::vector<double> kAliasToneHz = {5000.0, 9000.0};

struct MeasureSetup {
  double rate = 48000.0;
  int blockSize = 512;
  bool offline = false;               // for the record; the host was set up so already
  std::vector<std::string> settings;  // for the record; already applied
};

// Runs every measurement on a plug-in whose parameters are set and whose host
// settings (rate, process level) are made.
Measurements measureAll(host::PluginInstance& plugin, const MeasureSetup& setup);

}  // namespace measure
