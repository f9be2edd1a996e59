// What a plug-in's processing costs: the CPU time of the calling thread
// (CLOCK_THREAD_CPUTIME_ID) inside its process calls, per second of audio.
// Several plug-ins take turns segment by segment, in a rotating order, so a
// disturbance of a busy machine falls on all of them alike and their ratio
// holds. Work a plug-in hands to threads of its own is not counted.
#pragma once

#include <vector>

#include "host/plugin_instance.h"

namespace measure {

struct CpuSetup {
  double rate = 48000.0;
  int blockSize = 512;
  double seconds = 20.0;        // of audio, per plug-in
  double segmentSeconds = 0.5;  // one turn
};

struct CpuCost {
  double msPerSecond = 0.0;  // median over the segments: ms of CPU per second of audio
  int segments = 0;          // 0: not measured
  double rate = 0.0;
  int blockSize = 0;
  double segmentSeconds = 0.0;
};

// Re-activates every plug-in at the setup's rate and block size, with its
// parameters as they are, and times each on the same input: a 220 Hz sine
// at -6 dBFS plus white noise, different on each side (fixed seed).
std::vector<CpuCost> measureCpuCost(const std::vector<host::PluginInstance*>& plugins,
                                    const CpuSetup& setup = {});

}  // namespace measure
