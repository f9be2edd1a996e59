// ValveStage::process (one channel, sample by sample: the scalar instantiation
// of the filters and the curve) at the oversampling factors the parameter rule
// yields, per host sample and per sub-step (one interpolator step, one curve,
// one decimator step); a left/right pair of stages run one after the other,
// per stereo frame; and StereoValve, both channels in the lanes of one vector
// and block-wise, with the kernels of each instruction set the CPU runs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dsp/valve/stereo_valve.h"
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

// Two channels as a plain scalar chain runs them: per frame the left stage,
// then the right.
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

// Both channels block-wise; range(1) is the instruction set (0 baseline,
// 1 AVX2, 2 AVX-512F).
void BM_StereoValve(benchmark::State& state) {
  const auto factor = static_cast<std::int32_t>(state.range(0));
  const auto set = static_cast<kelvara::InstructionSet>(state.range(1));
  if (!kelvara::cpuRuns(set)) {
    state.SkipWithError("this CPU does not run that instruction set");
    return;
  }
  const std::vector<double> inputL = noiseBlock(1), inputR = noiseBlock(2);
  std::vector<double> s(2 * kBlock), drift(2 * kBlock), out(2 * kBlock);
  for (std::size_t i = 0; i < kBlock; ++i) {
    s[2 * i] = inputL[i], s[2 * i + 1] = inputR[i];
    drift[2 * i] = 1e-3, drift[2 * i + 1] = -1e-3;
  }
  kelvara::StereoValve valve;
  valve.useInstructionSet(set);
  valve.configure(factor, 1.25, 9.5);
  for (auto _ : state) {
    // Runs of 256 frames, as the chain hands them over.
    valve.run(s.data(), drift.data(), out.data(), 256);
    valve.run(s.data() + 512, drift.data() + 512, out.data() + 512, 256);
    benchmark::DoNotOptimize(out.data());
  }
  setCounters(state, factor, 2);
}

BENCHMARK(BM_StereoValve)
    ->ArgNames({"factor", "set"})
    ->ArgsProduct({{1, 2, 4, 8, 16, 20, 32}, {0, 1, 2}});
BENCHMARK(BM_ValveStageProcess)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Arg(20)->Arg(32);
BENCHMARK(BM_ValveStagePairInSequence)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Arg(20)->Arg(32);

}  // namespace
