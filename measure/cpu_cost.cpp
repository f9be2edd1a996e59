/*
 * Times several plug-ins on one shared stereo input. Each plug-in is re-activated, and then every
 * turn feeds each one the same segment block by block, starting the round at a different plug-in
 * each turn. The calling thread's CPU time across those process calls becomes milliseconds per
 * second of audio, and each plug-in's per-segment figures reduce to their median. Every plug-in is
 * left deactivated, and the costs come back in the order the plug-ins were given.
 */
#include "measure/cpu_cost.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace measure {
namespace {

double threadCpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Sorts its own copy; an even count averages the two middle values, so {3, 1, 4, 2} gives 2.5.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The input every contender hears.
std::vector<std::vector<float>> cpuInput(std::size_t frames, double rate) {
  std::vector<std::vector<float>> channels(2, std::vector<float>(frames));
  // The fixed seed makes every call produce the same noise. Each channel draws its own values, so
  // left and right differ, each within ±0.175.
  std::uint32_t noise = 12345;
  const auto white = [&noise] {
    noise = noise * 1664525u + 1013904223u;
    return (static_cast<double>(noise) / 4294967296.0 - 0.5) * 0.35;
  };
  for (std::size_t i = 0; i < frames; ++i) {
    const double sine =
        0.5 * std::sin(2.0 * std::numbers::pi * 220.0 * static_cast<double>(i) / rate);
    channels[0][i] = static_cast<float>(sine + white());
    channels[1][i] = static_cast<float>(sine + white());
  }
  return channels;
}

}  // namespace

std::vector<CpuCost> measureCpuCost(const std::vector<host::PluginInstance*>& plugins,
                                    const CpuSetup& setup) {
  const auto block = static_cast<std::size_t>(setup.blockSize);
  // Uses whole blocks only, and at least one: 0.5 s at 48 kHz is 24000 frames, or 46 blocks of
  // 512, giving 23552 frames. 20 s then holds 40 whole segments.
  const std::size_t segment =
      std::max<std::size_t>(1,
                            static_cast<std::size_t>(setup.segmentSeconds * setup.rate) / block) *
      block;
  const std::size_t segments =
      std::max<std::size_t>(1, static_cast<std::size_t>(setup.seconds * setup.rate) / segment);
  const std::vector<std::vector<float>> input = cpuInput(segments * segment, setup.rate);

  struct Contender {
    host::PluginInstance* plugin;
    std::vector<std::vector<float>> inputs;  // a segment, copied afresh for each turn
    std::vector<std::vector<float>> outputs;
    std::vector<float*> in, out;
    std::vector<double> msPerSecond;
  };
  std::vector<Contender> contenders;
  for (host::PluginInstance* plugin : plugins) {
    plugin->deactivate();
    plugin->activate(setup.rate, setup.blockSize);
    Contender c{plugin, {}, {}, {}, {}, {}};
    // Each plug-in gets at least one buffer, so one reporting no channels still receives valid
    // pointers. Outputs hold one block that is reused, and inputs hold a whole segment.
    c.outputs.assign(static_cast<std::size_t>(std::max(plugin->outputChannels(), 1)),
                     std::vector<float>(block));
    for (auto& channel : c.outputs) c.out.push_back(channel.data());
    c.inputs.assign(static_cast<std::size_t>(std::max(plugin->inputChannels(), 1)),
                    std::vector<float>(segment));
    c.in.resize(c.inputs.size());
    contenders.push_back(std::move(c));
  }

  const double segmentSeconds = static_cast<double>(segment) / setup.rate;
  for (std::size_t turn = 0; turn < segments; ++turn) {
    const std::size_t start = turn * segment;
    for (std::size_t k = 0; k < contenders.size(); ++k) {
      // With three plug-ins, turn 0 runs 0, 1, 2; turn 1 runs 1, 2, 0; and turn 2 runs 2, 0, 1.
      Contender& c = contenders[(turn + k) % contenders.size()];
      // A plug-in may write into its inputs: each gets its own copy.
      for (std::size_t ch = 0; ch < c.inputs.size(); ++ch) {
        // Channels past the second reuse the left or right signal.
        const auto from = input[ch % 2].begin() + static_cast<std::ptrdiff_t>(start);
        std::copy(from, from + static_cast<std::ptrdiff_t>(segment), c.inputs[ch].begin());
      }
      const double before = threadCpuNanoseconds();
      for (std::size_t b = 0; b < segment; b += block) {
        for (std::size_t ch = 0; ch < c.in.size(); ++ch) c.in[ch] = c.inputs[ch].data() + b;
        c.plugin->process(c.in.data(), c.out.data(), setup.blockSize);
      }
      const double cpu = threadCpuNanoseconds() - before;
      c.msPerSecond.push_back(cpu * 1e-6 / segmentSeconds);
    }
  }

  std::vector<CpuCost> costs;
  for (const Contender& c : contenders) {
    c.plugin->deactivate();
    costs.push_back({median(c.msPerSecond), static_cast<int>(c.msPerSecond.size()), setup.rate,
                     setup.blockSize, segmentSeconds});
  }
  return costs;
}

}  // namespace measure
