// ValveStage::process at the oversampling factors the parameter rule yields,
// per host sample and per sub-step (one interpolator step, one curve, one
// decimator step).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "valve/valve_stage.h"

namespace {

void BM_ValveStageProcess(benchmark::State& state) {
  const auto factor = static_cast<std::int32_t>(state.range(0));
  constexpr std::size_t kBlock = 512;
  std::mt19937_64 random(1);
  std::uniform_real_distribution<double> noise(-0.5, 0.5);
  std::vector<double> input(kBlock);
  for (double& v : input) v = noise(random);

  kelvara::ValveStage stage;
  stage.configure(factor, 1.25, 9.5, 48000.0);
  for (auto _ : state) {
    for (double x : input) benchmark::DoNotOptimize(stage.process(x, 1e-3));
  }

  const double samples = static_cast<double>(state.iterations()) * kBlock;
  using Counter = benchmark::Counter;
  state.counters["per_sample"] = Counter(samples, Counter::kIsRate | Counter::kInvert);
  state.counters["per_substep"] = Counter(samples * factor, Counter::kIsRate | Counter::kInvert);
}

BENCHMARK(BM_ValveStageProcess)->Arg(1)->Arg(2)->Arg(4)->Arg(10)->Arg(20)->Arg(32);

}  // namespace
