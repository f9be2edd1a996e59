// Plays a generated signal through a loaded plug-in, the way a host renders a
// mono track into it, and hands back what comes out.
#pragma once

#include <cstddef>
#include <vector>

#include "host/plugin_instance.h"

namespace measure {

// Frames a measurement plays on after the part it analyses. A plug-in whose
// real delay is shorter than the one it reports (a bypass path, say) answers
// the last frames early; with this much more signal they still answer signal,
// not the silence the probe feeds after it.
inline constexpr std::size_t kTailFrames = 1024;

class PluginProbe {
 public:
  // Activates the plug-in at the rate and block size; set its parameters
  // before. Throws std::runtime_error for a plug-in without audio in or out.
  PluginProbe(host::PluginInstance& plugin, double rate, int blockSize);

  double rate() const { return rate_; }
  // The delay the plug-in reports, which run() compensates.
  int latency() const { return latency_; }

  // Feeds input to every plug-in input and returns the first output, shifted
  // by the reported latency so that output n answers input n. The plug-in's
  // state carries over from one run to the next, as it would in a host.
  std::vector<double> run(const std::vector<float>& input);

 private:
  host::PluginInstance& plugin_;
  double rate_;
  int blockSize_;
  int latency_ = 0;
  std::vector<std::vector<float>> inputs_;
  std::vector<std::vector<float>> outputs_;
  std::vector<float*> inputPointers_;
  std::vector<float*> outputPointers_;
};

}  // namespace measure
