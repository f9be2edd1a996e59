// Kelvara against Calf Saturator (the Debian calf-plugins LV2 build, loaded
// through lilv) in one process, on the same generated input: 60 s of 48 kHz
// stereo noise plus a sine, in blocks of 512. The contenders take turns
// segment by segment (0.5 s each, the order rotating), each with its own
// state running through the whole input; only the plug-in calls are inside
// the thread CPU clock. Prints the median over the segments of the CPU time
// per second of audio, and the ratios to Calf and to the recursion floor (N
// strict 7th-order steps per stereo frame, timed in the same rotation).
//
//   calf_side_by_side KELVARA_SO [--seconds S] [--block N] [--segment S]
#include <lilv/lilv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/recursion_floor.h"
#include "host/vst2/plugin_host.h"

namespace {

constexpr double kRate = 48000.0;
constexpr const char* kCalfSaturator = "http://calf.sourceforge.net/plugins/Saturator";

struct Contender {
  std::string name;
  int factor;  // Kelvara's factor, for the floor ratio; 0 for Calf, -N for the floor at N
  std::function<void(float* const* in, float** out, int frames)> process;
  std::vector<double> msPerSecond;  // one entry per segment
};

// Calf Saturator through lilv: every port connected, controls at their
// defaults but for the ones given.
class LilvEffect {
 public:
  LilvEffect(const char* uri, int maxBlock, const std::vector<std::pair<const char*, float>>& set)
      : world(lilv_world_new()) {
    lilv_world_load_all(world);
    LilvNode* node = lilv_new_uri(world, uri);
    plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
    lilv_node_free(node);
    if (!plugin) throw std::runtime_error(std::string("LV2 plug-in not installed: ") + uri);
    instance = lilv_plugin_instantiate(plugin, kRate, nullptr);
    if (!instance) throw std::runtime_error("could not instantiate the LV2 plug-in");

    LilvNode* audio = lilv_new_uri(world, LILV_URI_AUDIO_PORT);
    LilvNode* input = lilv_new_uri(world, LILV_URI_INPUT_PORT);
    const std::uint32_t ports = lilv_plugin_get_num_ports(plugin);
    controls.assign(ports, 0.0f);
    std::vector<float> defaults(ports, 0.0f);
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    for (std::uint32_t i = 0; i < ports; ++i) {
      const LilvPort* port = lilv_plugin_get_port_by_index(plugin, i);
      const std::string symbol = lilv_node_as_string(lilv_port_get_symbol(plugin, port));
      if (lilv_port_is_a(plugin, port, audio)) {
        (lilv_port_is_a(plugin, port, input) ? audioIn : audioOut).push_back(i);
        continue;
      }
      controls[i] = std::isnan(defaults[i]) ? 0.0f : defaults[i];
      for (auto [name, value] : set) {
        if (symbol == name) controls[i] = value;
      }
      lilv_instance_connect_port(instance, i, &controls[i]);
    }
    lilv_node_free(audio);
    lilv_node_free(input);
    if (audioIn.size() != 2 || audioOut.size() != 2)
      throw std::runtime_error("not a stereo effect");
    (void)maxBlock;
    lilv_instance_activate(instance);
  }
  // The world stays until the process ends: lilv 0.24.14 aborts in
  // lilv_world_free once Calf's module has been instantiated and released.
  ~LilvEffect() {
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
  }
  void process(float* const* in, float** out, int frames) {
    for (int c = 0; c < 2; ++c) {
      lilv_instance_connect_port(instance, audioIn[c], in[c]);
      lilv_instance_connect_port(instance, audioOut[c], out[c]);
    }
    lilv_instance_run(instance, static_cast<std::uint32_t>(frames));
  }

 private:
  LilvWorld* world;
  const LilvPlugin* plugin = nullptr;
  LilvInstance* instance = nullptr;
  std::vector<float> controls;
  std::vector<std::uint32_t> audioIn, audioOut;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s KELVARA_SO [--seconds S] [--block N] [--segment S]\n", argv[0]);
    return 2;
  }
  const std::string kelvaraPath = argv[1];
  double seconds = 60.0, segmentSeconds = 0.5;
  int block = 512;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
    if (!std::strcmp(argv[i], "--block")) block = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--segment")) segmentSeconds = std::atof(argv[i + 1]);
  }

  // The input: white noise at -20 dBFS RMS-ish plus a 220 Hz sine at -6 dBFS,
  // different noise on each side; fixed seed.
  const int frames = static_cast<int>(seconds * kRate);
  std::vector<float> inL(frames), inR(frames);
  std::uint32_t noise = 12345;
  const auto white = [&noise] {
    noise = noise * 1664525u + 1013904223u;
    return (static_cast<double>(noise) / 4294967296.0 - 0.5) * 0.35;
  };
  for (int i = 0; i < frames; ++i) {
    const double sine = 0.5 * std::sin(2 * M_PI * 220.0 * i / kRate);
    inL[i] = static_cast<float>(sine + white());
    inR[i] = static_cast<float>(sine + white());
  }

  LilvEffect calf(kCalfSaturator, block, {{"level_in", 4.0f}, {"drive", 8.0f}, {"blend", 0.0f}});
  host::Plugin realtime(kelvaraPath, {.processLevel = vst::kVstProcessLevelRealtime,
                                      .sampleRate = static_cast<float>(kRate),
                                      .blockSize = block});
  host::Plugin offline(kelvaraPath, {.processLevel = vst::kVstProcessLevelOffline,
                                     .sampleRate = static_cast<float>(kRate),
                                     .blockSize = block});
  realtime.resume();
  offline.resume();

  std::vector<Contender> contenders;
  contenders.push_back({"Calf Saturator (no oversampling)",
                        0,
                        [&](float* const* in, float** out, int n) { calf.process(in, out, n); },
                        {}});
  contenders.push_back({"Kelvara defaults (realtime, factor 4)",
                        4,
                        [&](float* const* in, float** out, int n) {
                          realtime.processReplacing(const_cast<float**>(in), out, n);
                        },
                        {}});
  contenders.push_back({"Kelvara offline (factor 32)",
                        32,
                        [&](float* const* in, float** out, int n) {
                          offline.processReplacing(const_cast<float**>(in), out, n);
                        },
                        {}});

  // The floors take their turns too, so that a disturbance hits every
  // contender alike.
  volatile double sink = 0.0;
  for (int n : {4, 32}) {
    contenders.push_back({"floor, N=" + std::to_string(n),
                          -n,
                          [&sink, n](float* const*, float**, int count) {
                            sink = sink + bench::recursionSteps(static_cast<long>(n) * count);
                          },
                          {}});
  }

  std::vector<float> outL(block), outR(block);
  float* out[] = {outL.data(), outR.data()};
  const int segmentFrames =
      std::max(block, static_cast<int>(segmentSeconds * kRate) / block * block);
  std::size_t turn = 0;
  for (int start = 0; start + segmentFrames <= frames; start += segmentFrames, ++turn) {
    for (std::size_t k = 0; k < contenders.size(); ++k) {
      Contender& c = contenders[(turn + k) % contenders.size()];
      const double before = bench::threadCpuNanoseconds();
      for (int b = start; b < start + segmentFrames; b += block) {
        float* const in[] = {inL.data() + b, inR.data() + b};
        c.process(in, out, block);
      }
      const double cpu = bench::threadCpuNanoseconds() - before;
      c.msPerSecond.push_back(cpu * 1e-6 / (segmentFrames / kRate));
    }
  }

  const double calfMs = median(contenders[0].msPerSecond);
  const auto floorMs = [&](int n) {
    for (const Contender& c : contenders) {
      if (c.factor == -n) return median(c.msPerSecond);
    }
    return 0.0;
  };
  std::printf("%zu interleaved segments of %.2f s, blocks of %d, %.0f Hz\n",
              contenders[0].msPerSecond.size(), segmentFrames / kRate, block, kRate);
  std::printf("%-40s %12s %10s %10s\n", "contender", "ms CPU / s", "x Calf", "x floor");
  for (const Contender& c : contenders) {
    const double ms = median(c.msPerSecond);
    if (c.factor > 0) {
      std::printf("%-40s %12.3f %10.2f %10.2f\n", c.name.c_str(), ms, ms / calfMs,
                  ms / floorMs(c.factor));
    } else {
      std::printf("%-40s %12.3f %10.2f %10s\n", c.name.c_str(), ms, ms / calfMs, "");
    }
  }
  return 0;
}
