// The whole plug-in as a host drives it at 48 kHz: blocks of 16 to 4096
// frames, and of one frame (near enough what a call costs besides its
// frames), at the oversampling factors 1, 2, 4, 8, 16 (the "Quality" setting)
// and 32 (offline rendering), on a sine plus noise. Counters: thread CPU time
// per stereo frame, the real-time factor, and the cost as a multiple of the
// recursion floor at the same factor, measured in the same run.
// KELVARA_BENCH_PLUGIN names another build of the plug-in to time (an older
// one, side by side with this one).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench/recursion_floor.h"
#include "host/vst2/plugin_host.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int kQualityIndex = 20;

void BM_ProcessReplacing(benchmark::State& state) {
  const auto block = static_cast<int>(state.range(0));
  const auto factor = static_cast<int>(state.range(1));
  const bool offline = factor == 32;
  const char* other = std::getenv("KELVARA_BENCH_PLUGIN");
  host::Plugin plugin(
      other ? other : KELVARA_PLUGIN_PATH,
      {.processLevel = offline ? vst::kVstProcessLevelOffline : vst::kVstProcessLevelRealtime,
       .sampleRate = static_cast<float>(kRate),
       .blockSize = block});
  // Below 65 kHz "Quality" q runs as factor floor(19·q) + 1.
  if (!offline) plugin.setParameter(kQualityIndex, static_cast<float>((factor - 0.5) / 19.0));
  plugin.resume();

  // Four seconds of input, walked through block by block.
  const int frames = 4 * static_cast<int>(kRate);
  std::vector<float> inL(frames), inR(frames), outL(block), outR(block);
  std::uint32_t noise = 1;
  for (int i = 0; i < frames; ++i) {
    noise = noise * 1664525u + 1013904223u;
    const double n = (static_cast<double>(noise) / 4294967296.0 - 0.5) * 0.2;
    inL[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 220.0 * i / kRate) + n);
    inR[i] = static_cast<float>(0.5 * std::sin(2 * M_PI * 330.0 * i / kRate) - n);
  }
  float* out[] = {outL.data(), outR.data()};
  int position = 0;
  const double start = bench::threadCpuNanoseconds();
  for (auto _ : state) {
    if (position + block > frames) position = 0;
    float* in[] = {inL.data() + position, inR.data() + position};
    plugin.processReplacing(in, out, block);
    position += block;
    benchmark::DoNotOptimize(outL.data());
    benchmark::ClobberMemory();
  }
  const double elapsed = bench::threadCpuNanoseconds() - start;
  const double processed = static_cast<double>(state.iterations()) * block;
  const double perFrame = elapsed / processed;
  state.counters["ns_per_frame"] = perFrame;
  state.counters["realtime_x"] = 1e9 / (perFrame * kRate);
  state.counters["ms_per_s"] = perFrame * kRate * 1e-6;
  state.counters["x_floor"] = perFrame / bench::floorNanosecondsPerFrame(factor);
}

// The floor itself, per stereo frame at factor N.
void BM_RecursionFloor(benchmark::State& state) {
  const auto n = static_cast<long>(state.range(0));
  constexpr long kFrames = 4096;
  const double start = bench::threadCpuNanoseconds();
  for (auto _ : state) benchmark::DoNotOptimize(bench::recursionSteps(n * kFrames));
  const double perFrame =
      (bench::threadCpuNanoseconds() - start) / (static_cast<double>(state.iterations()) * kFrames);
  state.counters["ns_per_frame"] = perFrame;
  state.counters["ms_per_s"] = perFrame * kRate * 1e-6;
}

BENCHMARK(BM_RecursionFloor)->ArgName("N")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(BM_ProcessReplacing)
    ->ArgNames({"block", "factor"})
    ->ArgsProduct({{1, 16, 64, 256, 512, 1024, 4096}, {1, 2, 4, 8, 16, 32}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
