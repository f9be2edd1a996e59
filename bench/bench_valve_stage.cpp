// ValveStage::process at the oversampling factors the parameter rule yields,
// per host sample and per sub-step (one interpolator step, one curve, one
// decimator step); and a left/right pair of stages, run one after the other
// and through ValveStage::processStereo, per stereo frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dsp/valve/valve_stage.h"

namespace {

constexpr std::size_t kBlock = 512;

std::vector<double> noiseBlock(unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> noise(-0.5, 0.5);
  std::vector<double> input(kBlock);
  for (double& v : input) v = noise(random);
  return input;
}

// per_sample is per host sample of one stage, or per stereo frame of a pair;
// per_substep per sub-step of one stage either way.
void setCounters(benchmark::State& state, std::int32_t factor, int stages) {
  const double samples = static_cast<double>(state.iterations()) * kBlock;
  using Counter = benchmark::Counter;
  state.counters[stages == 1 ? "per_sample" : "per_frame"] =
      Counter(samples, Counter::kIsRate | Counter::kInvert);
  state.counters["per_substep"] =
      Counter(samples * factor * stages, Counter::kIsRate | Counter::kInvert);
}

void BM_ValveStageProcess(benchmark::State& state) {
  const auto factor = static_cast<std::int32_t>(state.range(0));
  const std::vector<double> input = noiseBlock(1);
  kelvara::ValveStage stage;
  stage.configure(factor, 1.25, 9.5, 48000.0);
  for (auto _ : state) {
    for (double x : input) benchmark::DoNotOptimize(stage.process(x, 1e-3));
  }
  setCounters(state, factor, 1);
}

// Two channels the way a stereo chain without the pair entry point runs them:
// per frame the left stage, then the right.
void BM_ValveStagePairInSequence(benchmark::State& state) {
  const auto factor = static_cast<std::int32_t>(state.range(0));
  const std::vector<double> inputL = noiseBlock(1), inputR = noiseBlock(2);
  kelvara::ValveStage left, right;
  left.configure(factor, 1.25, 9.5, 48000.0);
  right.configure(factor, 1.25, 9.5, 48000.0);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kBlock; ++i) {
      benchmark::DoNotOptimize(left.process(inputL[i], 1e-3));
      benchmark::DoNotOptimize(right.process(inputR[i], -1e-3));
    }
  }
  setCounters(state, factor, 2);
}

// The same pair with the two stages' sub-steps interleaved.
void BM_ValveStageProcessStereo(benchmark::State& state) {
  const auto factor = static_cast<std::int32_t>(state.range(0));
  const std::vector<double> inputL = noiseBlock(1), inputR = noiseBlock(2);
  kelvara::ValveStage left, right;
  left.configure(factor, 1.25, 9.5, 48000.0);
  right.configure(factor, 1.25, 9.5, 48000.0);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kBlock; ++i) {
      const kelvara::StereoSample out =
          kelvara::ValveStage::processStereo(left, inputL[i], 1e-3, right, inputR[i], -1e-3);
      benchmark::DoNotOptimize(out);
    }
  }
  setCounters(state, factor, 2);
}

BENCHMARK(BM_ValveStageProcess)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Arg(20)->Arg(32);
BENCHMARK(BM_ValveStagePairInSequence)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Arg(20)->Arg(32);
BENCHMARK(BM_ValveStageProcessStereo)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Arg(20)->Arg(32);

}  // namespace
