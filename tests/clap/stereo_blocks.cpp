#include "tests/clap/stereo_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>

#include "host/clap/clap_plugin.h"
#include "host/plugin_host.h"
#include "tests/clap/clap_binaries.h"

namespace clap_test {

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
    const std::size_t n = std::min(run.blockSize, frames - start);
    for (const Change& c : run.changes) {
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
        events.push_back(
            {static_cast<std::uint32_t>(c.frame - start), static_cast<clap::Id>(c.index), c.value});
      }
    }
    std::copy_n(input.left.begin() + static_cast<std::ptrdiff_t>(start), n, inL.begin());
    std::copy_n(input.right.begin() + static_cast<std::ptrdiff_t>(start), n, inR.begin());
    float* in[] = {inL.data(), inR.data()};
    float* o[] = {outL.data(), outR.data()};
    if (plugin.processBlock(in, o, static_cast<int>(n), events) != clap::kProcessContinue) {
      return {};
    }
    std::copy_n(outL.begin(), n, out.left.begin() + static_cast<std::ptrdiff_t>(start));
    std::copy_n(outR.begin(), n, out.right.begin() + static_cast<std::ptrdiff_t>(start));
  }
  plugin.deactivate();
  return out;
}

std::string firstDifference(const Stereo& a, const Stereo& b) {
  if (a.left.size() != b.left.size() || a.right.size() != b.right.size()) return "lengths differ";
  for (std::size_t i = 0; i < a.left.size(); ++i) {
    const float pa[] = {a.left[i], a.right[i]};
    const float pb[] = {b.left[i], b.right[i]};
    for (int c = 0; c < 2; ++c) {
      if (std::memcmp(&pa[c], &pb[c], sizeof(float)) != 0) {
        std::ostringstream out;
        out.precision(9);
        out << (c == 0 ? "left" : "right") << " frame " << i << ": " << pa[c] << " vs " << pb[c];
        return out.str();
      }
    }
  }
  return "";
}

}  // namespace clap_test
