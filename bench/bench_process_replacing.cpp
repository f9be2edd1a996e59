// The whole plug-in as a host drives it: stereo blocks of 512 frames at
// 44100 Hz, with the default settings (oversampling 4) and under offline
// rendering (oversampling 32). Reports the time per stereo frame and the
// real-time factor (seconds of audio per second of processing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "host/plugin_host.h"

namespace {

constexpr int kBlock = 512;
constexpr double kRate = 44100.0;

void processBlocks(benchmark::State& state, vst::VstInt32 processLevel) {
  host::Plugin plugin(KELVARA_PLUGIN_PATH,
                      {.processLevel = processLevel, .sampleRate = static_cast<float>(kRate)});
  plugin.resume();
  std::vector<float> inL(kBlock), inR(kBlock), outL(kBlock), outR(kBlock);
  for (int i = 0; i < kBlock; ++i) {
    inL[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 220.0 * i / kRate));
    inR[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 330.0 * i / kRate));
  }
  float* in[] = {inL.data(), inR.data()};
  float* out[] = {outL.data(), outR.data()};
  for (auto _ : state) {
    plugin.processReplacing(in, out, kBlock);
    benchmark::DoNotOptimize(outL.data());
    benchmark::ClobberMemory();
  }
  const double frames = static_cast<double>(state.iterations()) * kBlock;
  // Seconds per stereo frame: shown with an SI prefix, e.g. 285n = 285 ns.
  state.counters["time_per_frame"] =
      benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["realtime_x"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsRate);
}

void BM_ProcessReplacing_Default(benchmark::State& state) {
  processBlocks(state, vst::kVstProcessLevelRealtime);
}
void BM_ProcessReplacing_OfflineRender(benchmark::State& state) {
  processBlocks(state, vst::kVstProcessLevelOffline);
}

BENCHMARK(BM_ProcessReplacing_Default)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessReplacing_OfflineRender)->Unit(benchmark::kMicrosecond);

}  // namespace
