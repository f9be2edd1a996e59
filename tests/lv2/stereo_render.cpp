#include "tests/lv2/stereo_render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "tests/support/binaries_under_test.h"

namespace lv2_test {

Stereo testSignal(double sampleRate, std::size_t frames) {
  Stereo s{std::vector<float>(frames), std::vector<float>(frames)};
  const double pi = 3.14159265358979323846;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    const double swell =
        0.2 + 0.8 * std::sin(pi * static_cast<double>(i) / static_cast<double>(frames));
    s.left[i] = static_cast<float>(swell * std::sin(2.0 * pi * 220.0 * t));
    s.right[i] = static_cast<float>(
        swell * (0.7 * std::sin(2.0 * pi * 331.0 * t) + 0.3 * std::sin(2.0 * pi * 2750.0 * t)));
  }
  return s;
}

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
  for (std::size_t start = 0, block = 0; start < frames; start += blockSize, ++block) {
    if (hook) hook(plugin, block);
    const std::size_t n = std::min(blockSize, frames - start);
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
  if (!instance.valid()) return {};
  for (const Setting& s : settings) instance.set(symbolFor(s.name), s.value);

  const std::size_t frames = input.left.size();
  Stereo out{std::vector<float>(frames), std::vector<float>(frames)};
  // The host's buffers of one block, as a host hands them over.
  std::vector<float> inL(blockSize), inR(blockSize), outL(blockSize), outR(blockSize);
  instance.connectAudio(inL.data(), inR.data(), outL.data(), outR.data());
  for (std::size_t start = 0, block = 0; start < frames; start += blockSize, ++block) {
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

std::string firstDifference(const Stereo& a, const Stereo& b) {
  if (a.left.size() != b.left.size() || a.right.size() != b.right.size()) {
    return "lengths differ";
  }
  for (std::size_t i = 0; i < a.left.size(); ++i) {
    const float pa[] = {a.left[i], a.right[i]};
    const float pb[] = {b.left[i], b.right[i]};
    if (std::memcmp(pa, pb, sizeof pa) != 0) {
      std::ostringstream text;
      text.precision(9);
      text << "frame " << i << ": " << pa[0] << ", " << pa[1] << " against " << pb[0] << ", "
           << pb[1];
      return text.str();
    }
  }
  return "";
}

}  // namespace lv2_test
