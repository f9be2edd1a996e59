/*
 * Renders one stereo signal block by block through either edition so tests can compare the
 * results: renderVst drives the VST 2.4 module through host::Plugin, and renderLv2 drives an
 * Instance. Both apply the settings before the first block and call the optional hook before each
 * block with its number, so changes land at block boundaries.
 */
#include "tests/lv2/stereo_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "tests/support/binaries_under_test.h"

namespace lv2_test {

Stereo renderVst(const Stereo& input, double sampleRate, const std::vector<Setting>& settings,
                 int processLevel, std::size_t blockSize, const VstBlockHook& hook) {
  host::HostSettings hostSettings;
  hostSettings.processLevel = processLevel;
  hostSettings.sampleRate = static_cast<float>(sampleRate);
  hostSettings.blockSize = static_cast<vst::VstInt32>(blockSize);
  host::Plugin plugin(support::pluginPath(), hostSettings);
  plugin.setSampleRate(static_cast<float>(sampleRate));
  plugin.setBlockSize(static_cast<vst::VstInt32>(blockSize));
  plugin.resume();
  for (const Setting& s : settings) plugin.setParameter(plugin.findParameter(s.name), s.value);

  const std::size_t frames = input.left.size();
  Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
  // With 1000 frames in blocks of 256 this runs blocks 0 to 3, and the last one is 232 frames
  // long.
  for (std::size_t start = 0, block = 0; start < frames; start += blockSize, ++block) {
    if (hook) hook(plugin, block);
    const std::size_t n = std::min(blockSize, frames - start);
    // processReplacing takes non-const pointers, so the input is handed over directly without a
    // copy.
    float* in[] = {const_cast<float*>(input.left.data() + start),
                   const_cast<float*>(input.right.data() + start)};
    float* o[] = {out.left.data() + start, out.right.data() + start};
    plugin.processReplacing(in, o, static_cast<vst::VstInt32>(n));
  }
  return out;
}

Stereo renderLv2(World& world, const Stereo& input, double sampleRate,
                 const std::vector<Setting>& settings, std::size_t blockSize,
                 const Lv2BlockHook& hook) {
  Instance instance(world, sampleRate);
  // Gives an empty Stereo when the plug-in could not be found or instantiated.
  if (!instance.valid()) return {};
  for (const Setting& s : settings) instance.set(symbolFor(s.name), s.value);

  const std::size_t frames = input.left.size();
  Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
  // The host's buffers of one block, as a host hands them over.
  std::vector<float> inL(blockSize), inR(blockSize), outL(blockSize), outR(blockSize);
  // The buffers are connected once and refilled for each block. A short last block uses only their
  // first n frames.
  instance.connectAudio(inL.data(), inR.data(), outL.data(), outR.data());
  for (std::size_t start = 0, block = 0; start < frames; start += blockSize, ++block) {
    // The hook runs before the block is copied in and run, so a port it sets applies from this
    // block on.
    if (hook) hook(instance, block);
    const std::size_t n = std::min(blockSize, frames - start);
    std::copy_n(input.left.begin() + static_cast<std::ptrdiff_t>(start), n, inL.begin());
    std::copy_n(input.right.begin() + static_cast<std::ptrdiff_t>(start), n, inR.begin());
    instance.run(static_cast<std::uint32_t>(n));
    std::copy_n(outL.begin(), n, out.left.begin() + static_cast<std::ptrdiff_t>(start));
    std::copy_n(outR.begin(), n, out.right.begin() + static_cast<std::ptrdiff_t>(start));
  }
  return out;
}

}  // namespace lv2_test
