// The plug-in's gain against frequency at a low level, from a periodic
// multitone: every line is measured at once, with no window and no leakage.
#pragma once

#include <vector>

#include "measure/plugin_probe.h"

namespace measure {

struct ResponsePoint {
  double hz;
  double gainDb;
};

struct FrequencyResponse {
  double levelDbfs = 0.0;  // the multitone's RMS equals a sine's at this peak level
  std::size_t lines = 0;   // excited bins
  double lowHz = 0.0;      // the first and last point
  double highHz = 0.0;
  std::vector<ResponsePoint> points;     // sixth-octave steps from lowHz to highHz
  std::vector<ResponsePoint> lineGains;  // every excited line, for the plot
  // Where the impulse response peaks, in samples after the reported latency
  // was taken off: 0 for a plug-in whose report is right.
  double residualDelay = 0.0;
};

// Measures from 20 Hz to 0.45 × the rate at levelDbfs.
FrequencyResponse measureFrequencyResponse(PluginProbe& probe, double levelDbfs = -40.0);

}  // namespace measure
