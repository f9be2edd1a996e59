// One signal through both editions, block by block: Kelvara.so through the
// VST 2.4 host and Kelvara.clap through the CLAP host, with parameter
// changes at given frames.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "parameters/parameter_index.h"
#include "tests/support/stereo_signal.h"

namespace clap_test {

using support::firstDifference;
using support::Stereo;
using support::testSignal;

// A parameter value from a frame on. A VST 2.4 host sets it before the block
// holding the frame; the CLAP host sends it as an event at the frame within
// that block.
struct Change {
  std::size_t frame;
  kelvara::ParameterIndex index;
  float value;
};

struct Rendering {
  double sampleRate = 44100.0;
  bool offline = false;  // the VST 2.4 offline level, CLAP's offline render mode
  std::size_t blockSize = 256;
  std::vector<Change> changes;
};

Stereo renderVst(const Stereo& input, const Rendering& run);
Stereo renderClap(const Stereo& input, const Rendering& run);

}  // namespace clap_test
