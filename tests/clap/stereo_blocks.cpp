/*
 * Renders one stereo signal through either edition with the same sample rate, process level, block
 * split and parameter changes, so that the two results can be compared sample for sample.
 * renderVst calls setParameter for every change whose frame falls in a block before it processes
 * that block, while renderClap passes the same changes as events with offsets inside the block.
 * Both return a signal as long as the input, except that renderClap returns an empty one as soon
 * as a block does not report kProcessContinue.
 */
#include "tests/clap/stereo_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "host/clap/clap_plugin.h"
#include "host/vst2/plugin_host.h"
#include "tests/clap/clap_binaries.h"

namespace clap_test {

Stereo renderVst(const Stereo& input, const Rendering& run) {
  host::HostSettings settings;
  settings.processLevel =
      run.offline ? vst::kVstProcessLevelOffline : vst::kVstProcessLevelRealtime;
  settings.sampleRate = static_cast<float>(run.sampleRate);
  settings.blockSize = static_cast<vst::VstInt32>(run.blockSize);
  host::Plugin plugin(support::pluginPath(), settings);
  plugin.setSampleRate(static_cast<float>(run.sampleRate));
  plugin.setBlockSize(static_cast<vst::VstInt32>(run.blockSize));
  plugin.resume();

  const std::size_t frames = input.left.size();
  Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
  for (std::size_t start = 0; start < frames; start += run.blockSize) {
    // The last block takes what is left: 3000 frames in blocks of 256 give eleven full blocks and
    // a final one of 184.
    const std::size_t n = std::min(run.blockSize, frames - start);
    for (const Change& c : run.changes) {
      // A change at frame 700 with blocks of 256 falls in the block starting at 512, so here it
      // takes effect from frame 512.
      if (c.frame >= start && c.frame < start + n) plugin.setParameter(c.index, c.value);
    }
    float* in[] = {const_cast<float*>(input.left.data() + start),
                   const_cast<float*>(input.right.data() + start)};
    float* o[] = {out.left.data() + start, out.right.data() + start};
    plugin.processReplacing(in, o, static_cast<vst::VstInt32>(n));
  }
  return out;
}

Stereo renderClap(const Stereo& input, const Rendering& run) {
  host::InstanceSettings settings;
  settings.sampleRate = run.sampleRate;
  settings.blockSize = static_cast<int>(run.blockSize);
  settings.processLevel = run.offline ? host::ProcessLevel::offline : host::ProcessLevel::realtime;
  host::ClapPlugin plugin(clapPluginPath(), settings);
  plugin.activate(run.sampleRate, static_cast<int>(run.blockSize));

  const std::size_t frames = input.left.size();
  Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
  // The host's own buffers for a block, as a host hands them over.
  std::vector<float> inL(run.blockSize), inR(run.blockSize), outL(run.blockSize),
      outR(run.blockSize);
  for (std::size_t start = 0; start < frames; start += run.blockSize) {
    const std::size_t n = std::min(run.blockSize, frames - start);
    std::vector<host::ClapPlugin::ParamChange> events;
    for (const Change& c : run.changes) {
      if (c.frame >= start && c.frame < start + n) {
        // Offsets count from the block's start: frame 700 in the block at 512 is sent at offset
        // 188.
        events.push_back(
            {static_cast<std::uint32_t>(c.frame - start), static_cast<clap::Id>(c.index), c.value});
      }
    }
    // Only the first n samples of the block buffers are refreshed; on a short last block the rest
    // still hold the previous block's data.
    std::copy_n(input.left.begin() + static_cast<std::ptrdiff_t>(start), n, inL.begin());
    std::copy_n(input.right.begin() + static_cast<std::ptrdiff_t>(start), n, inR.begin());
    float* in[] = {inL.data(), inR.data()};
    float* o[] = {outL.data(), outR.data()};
    // An empty result makes the caller's length check fail with "a block was refused".
    if (plugin.processBlock(in, o, static_cast<int>(n), events) != clap::kProcessContinue) {
      return {};
    }
    std::copy_n(outL.begin(), n, out.left.begin() + static_cast<std::ptrdiff_t>(start));
    std::copy_n(outR.begin(), n, out.right.begin() + static_cast<std::ptrdiff_t>(start));
  }
  plugin.deactivate();
  return out;
}

}  // namespace clap_test
