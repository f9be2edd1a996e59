// The two-stage entry point only reorders work that does not depend on itself:
// outputs and the state left behind must match two stages run one at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "dsp/valve/valve_stage.h"

namespace kelvara {
namespace {

constexpr double kSampleRate = 44100.0;

std::vector<double> whiteNoise(std::size_t count, double peak, unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> noise(-peak, peak);
  std::vector<double> out(count);
  for (double& v : out) v = noise(random);
  return out;
}

// A left and a right stage driven through processStereo, and twins of both
// driven through process, with different constants and drift per channel so
// that a crossed wire between the channels shows.
class StereoAgainstSingles {
 public:
  void configure(std::int32_t leftFactor, std::int32_t rightFactor) {
    pairLeft.configure(leftFactor, 1.25, 9.5, kSampleRate);
    singleLeft.configure(leftFactor, 1.25, 9.5, kSampleRate);
    pairRight.configure(rightFactor, 4.0, 2.0, kSampleRate);
    singleRight.configure(rightFactor, 4.0, 2.0, kSampleRate);
  }

  // Runs the inputs through both; stops at the first sample that differs.
  void run(const std::vector<double>& left, const std::vector<double>& right) {
    for (std::size_t n = 0; n < left.size(); ++n) {
      const double driftLeft = 0.05 * std::sin(0.01 * static_cast<double>(n));
      const double driftRight = -0.3 * driftLeft;
      const StereoSample out =
          ValveStage::processStereo(pairLeft, left[n], driftLeft, pairRight, right[n], driftRight);
      ASSERT_EQ(out.left, singleLeft.process(left[n], driftLeft)) << "left, sample " << n;
      ASSERT_EQ(out.right, singleRight.process(right[n], driftRight)) << "right, sample " << n;
    }
  }

  // The state left behind: the pair stages continue exactly like the singles.
  void expectSameState(const std::vector<double>& input) {
    for (std::size_t n = 0; n < input.size(); ++n) {
      ASSERT_EQ(pairLeft.process(input[n], 0.01), singleLeft.process(input[n], 0.01)) << n;
      ASSERT_EQ(pairRight.process(-input[n], 0.0), singleRight.process(-input[n], 0.0)) << n;
    }
  }

 private:
  ValveStage pairLeft, pairRight, singleLeft, singleRight;
};

TEST(ValveStageStereo, EqualsTwoSingleStagesBitForBit) {
  // Equal factors take the overlapped path (2 and 25 share the factor-2 steps);
  // unequal ones and factor 1 run one stage after the other.
  std::vector<std::pair<std::int32_t, std::int32_t>> factors;
  for (std::int32_t f = 1; f <= 20; ++f) factors.emplace_back(f, f);
  factors.insert(factors.end(), {{32, 32}, {25, 25}, {2, 25}, {4, 32}, {1, 4}, {20, 1}});

  // Loud enough to drive the curve into both of its saturation regions.
  const std::vector<double> left = whiteNoise(400, 1.5, 31), right = whiteNoise(400, 1.5, 32);
  const std::vector<double> tail = whiteNoise(64, 0.5, 33);
  for (const auto& [leftFactor, rightFactor] : factors) {
    SCOPED_TRACE(testing::Message() << "factors " << leftFactor << ", " << rightFactor);
    StereoAgainstSingles stages;
    stages.configure(leftFactor, rightFactor);
    ASSERT_NO_FATAL_FAILURE(stages.run(left, right));
    // A factor change between blocks, with the channels' factors swapped.
    stages.configure(rightFactor, leftFactor);
    ASSERT_NO_FATAL_FAILURE(stages.run(right, left));
    ASSERT_NO_FATAL_FAILURE(stages.expectSameState(tail));
  }
}

TEST(ValveStageStereo, OneStagePassedTwiceRunsItTwiceInOrder) {
  const std::vector<double> input = whiteNoise(200, 0.8, 41);
  for (std::int32_t factor : {4, 32}) {
    SCOPED_TRACE(factor);
    ValveStage twice, single;
    twice.configure(factor, 2.0, 5.0, kSampleRate);
    single.configure(factor, 2.0, 5.0, kSampleRate);
    for (std::size_t n = 0; n + 1 < input.size(); n += 2) {
      const StereoSample out =
          ValveStage::processStereo(twice, input[n], 0.02, twice, input[n + 1], -0.02);
      ASSERT_EQ(out.left, single.process(input[n], 0.02)) << n;
      ASSERT_EQ(out.right, single.process(input[n + 1], -0.02)) << n;
    }
  }
}

}  // namespace
}  // namespace kelvara
