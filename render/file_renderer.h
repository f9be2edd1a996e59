// Streams an audio file through a loaded plug-in, block by block, as a host
// renders a track: the plug-in's reported latency is compensated so the
// output lines up with the input and has exactly its length.
#pragma once

#include <cstdint>
#include <vector>

#include "host/plugin_instance.h"
#include "render/audio_file.h"
#include "render/progress_bar.h"

namespace render {

struct ParameterValue {
  int position;  // as host::PluginInstance numbers the parameters
  float value;
};

struct RenderSetup {
  int blockSize = 512;
  host::ProcessLevel processLevel = host::ProcessLevel::offline;
  std::vector<ParameterValue> parameters;  // applied in order before activation
};

struct RenderResult {
  std::int64_t frames = 0;       // written, equal to the frames read
  float peakIn = 0.0f;           // largest finite magnitude over every input channel
  float peakOut = 0.0f;          // largest finite magnitude over both written channels
  std::int64_t nonFiniteIn = 0;  // NaN and infinite samples, which the peaks leave out
  std::int64_t nonFiniteOut = 0;
};

// Reads in to its end, writes two channels to out. The reader must have one
// or two channels; a single one feeds both plug-in inputs.
RenderResult renderThrough(host::PluginInstance& plugin, AudioReader& in, AudioWriter& out,
                           const RenderSetup& setup, ProgressBar& progress);

}  // namespace render
