// The stereo fast path against the plain scalar chain, bit for bit: every
// oversampling factor, mono, switches that change inside a block, block sizes
// from 1 to 4096, and every instruction set the CPU runs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/scalar_chain.h"

namespace engine_test {
namespace {

using kelvara::InstructionSet;
using kelvara::StereoChain;

// Stereo input, offset included as the effect adds it: sines and noise with
// bursts loud enough to drive the curve far into saturation.
std::vector<double> input(std::size_t frames, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> noise(-0.1, 0.1);
  std::vector<double> x(2 * frames);
  double offset = 1e-20;
  for (std::size_t i = 0; i < frames; ++i) {
    offset = -offset;
    const double burst = (i / 700) % 3 == 2 ? 8.0 : 0.7;
    const auto t = static_cast<double>(i);
    x[2 * i] = burst * std::sin(0.031 * t) + noise(random) + offset;
    x[2 * i + 1] = burst * std::sin(0.047 * t + 1.0) + noise(random) + offset;
  }
  return x;
}

enum class Switching { fixed, everyFrame, bursts };

// A switch reading per frame: constant, or changing inside blocks.
std::vector<std::uint8_t> switches(std::size_t frames, std::uint8_t base, Switching how,
                                   unsigned seed) {
  std::vector<std::uint8_t> on(frames, base);
  std::mt19937 random(seed);
  std::uint8_t current = base;
  for (std::size_t i = 0; i < frames; ++i) {
    if (how == Switching::everyFrame) on[i] = static_cast<std::uint8_t>(random() & 63u);
    if (how == Switching::bursts) {
      // Runs of about 20 frames on average between changes.
      if (random() % 20 == 0) current = static_cast<std::uint8_t>(random() & 63u);
      on[i] = current;
    }
  }
  return on;
}

struct Case {
  std::string name;
  BlockSettings settings;
  std::uint8_t switches;
  Switching switching;
  std::size_t blockSize;
  std::size_t frames;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

void expectSameBits(const Case& c, InstructionSet set) {
  ScalarChain scalar;
  StereoChain fast;
  fast.useInstructionSet(set);
  const std::vector<double> x = input(c.frames, 7);
  // What bypassed frames carry is the caller's: another signal shows that they
  // pass it and not x.
  const std::vector<double> bypassed = input(c.frames, 5);
  const std::vector<std::uint8_t> on = switches(c.frames, c.switches, c.switching, 11);
  std::vector<double> y(2 * c.frames);

  for (std::size_t start = 0; start < c.frames; start += c.blockSize) {
    const std::size_t end = std::min(c.frames, start + c.blockSize);
    // The factor moves between blocks in some cases: histories carry on.
    BlockSettings s = c.settings;
    if (c.name.find("FactorChanges") != std::string::npos) {
      s.factor = 1 + static_cast<std::int32_t>((start / c.blockSize) % 6);
    }
    scalar.block(s);
    configure(fast, s);
    for (std::size_t run = start; run < end; run += StereoChain::kMaxFrames) {
      const auto n =
          static_cast<std::int32_t>(std::min<std::size_t>(end - run, StereoChain::kMaxFrames));
      fast.process(&x[2 * run], &bypassed[2 * run], &on[run], &y[2 * run], n);
    }
    for (std::size_t i = start; i < end; ++i) {
      double expected[2];
      scalar.frame(&x[2 * i], &bypassed[2 * i], on[i], expected);
      for (int lane = 0; lane < 2; ++lane) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(y[2 * i + lane]),
                  std::bit_cast<std::uint64_t>(expected[lane]))
            << (lane ? "right" : "left") << " frame " << i << ": " << y[2 * i + lane] << " vs "
            << expected[lane];
      }
    }
  }
}

std::vector<Case> cases() {
  using namespace kelvara;
  constexpr std::uint8_t kTone = kSwitchPeak | kSwitchShelf | kSwitchLowPass;
  std::vector<Case> all;
  for (std::int32_t factor :
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 32, 25, 0}) {
    BlockSettings s;
    s.factor = factor;
    all.push_back({"Factor" + std::to_string(factor), s, kTone, Switching::fixed, 512, 1500});
  }
  BlockSettings s;
  all.push_back({"Mono", s, kTone | kSwitchMono, Switching::fixed, 512, 3000});
  all.push_back({"MonoAndPhaseFlip", s, kSwitchMono | kSwitchPhaseFlip, Switching::fixed, 7, 3000});
  all.push_back({"SwitchesEveryFrame", s, 0, Switching::everyFrame, 512, 3000});
  all.push_back({"SwitchesInBursts", s, 0, Switching::bursts, 4096, 9000});
  BlockSettings offline;
  offline.factor = 32;
  all.push_back({"SwitchesInBurstsAtFactor32", offline, 0, Switching::bursts, 512, 3000});
  BlockSettings host;
  host.factor = 1;
  all.push_back({"SwitchesInBurstsAtFactor1", host, 0, Switching::bursts, 7, 3000});
  for (std::size_t block : {1, 7, 512, 4096}) {
    all.push_back({"Block" + std::to_string(block), s, kTone, Switching::bursts, block, 5000});
  }
  all.push_back({"FactorChangesBetweenBlocks", s, kTone, Switching::bursts, 333, 4000});
  // Gains far out of range overflow the histories: both clear them, channel
  // by channel, at the next block.
  BlockSettings wild;
  wild.noiseGain = 1e30f;
  wild.outputGain = 1e20f;
  all.push_back({"RunawayHistories", wild, kTone, Switching::bursts, 64, 2000});
  BlockSettings loud;
  loud.driveGain = 25.25f;
  loud.asymmetry = 2.0f;
  loud.driftGain = 1.0f;
  loud.sampleRate = 96000.0;
  all.push_back({"DriveBoostDriftHighRate", loud, kTone, Switching::fixed, 512, 3000});
  return all;
}

class FastPathAgainstScalar : public ::testing::TestWithParam<std::tuple<Case, InstructionSet>> {};

TEST_P(FastPathAgainstScalar, SameBitsEveryFrame) {
  const auto& [c, set] = GetParam();
  if (!kelvara::cpuRuns(set)) GTEST_SKIP() << "this CPU does not run that instruction set";
  expectSameBits(c, set);
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<Case, InstructionSet>>& param) {
  static const char* const kSets[] = {"Baseline", "Avx2", "Avx512"};
  return std::get<0>(param.param).name + "_" + kSets[static_cast<int>(std::get<1>(param.param))];
}

INSTANTIATE_TEST_SUITE_P(Chain, FastPathAgainstScalar,
                         ::testing::Combine(::testing::ValuesIn(cases()),
                                            ::testing::Values(InstructionSet::baseline,
                                                              InstructionSet::avx2,
                                                              InstructionSet::avx512)),
                         caseName);

}  // namespace
}  // namespace engine_test
