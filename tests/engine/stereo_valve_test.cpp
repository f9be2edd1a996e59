// The two-channel valve stage against two ValveStages, where its channels part
// ways: one channel's history running away, and runs that advance the left
// channel only.
#include "dsp/valve/stereo_valve.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "dsp/valve/valve_stage.h"

namespace kelvara {
namespace {

// Equal bits, or both NaN: which NaN an operation gives (its sign, its
// payload) depends on the order the compiler puts the operands in.
::testing::AssertionResult sameSample(double a, double b) {
  if ((std::isnan(a) && std::isnan(b)) ||
      std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << a << " and " << b << " differ";
}

class StereoValveAgainstStages : public ::testing::TestWithParam<std::int32_t> {
 protected:
  void SetUp() override {
    stereo.configure(GetParam(), 3.0, 4.0);
    left.configure(GetParam(), 3.0, 4.0, 48000.0);
    right.configure(GetParam(), 3.0, 4.0, 48000.0);
  }

  // n frames through the stereo stage; the left stage always, the right one
  // only when `both`. Compares the channels that ran.
  void run(std::int32_t n, bool both, double nanAt = -1) {
    std::vector<double> s(2 * n), drift(2 * n), out(2 * n);
    for (std::int32_t i = 0; i < n; ++i) {
      s[2 * i] = i == nanAt ? std::numeric_limits<double>::quiet_NaN() : std::sin(0.1 * t);
      s[2 * i + 1] = 1.5 * std::cos(0.07 * t);
      drift[2 * i] = 0.01, drift[2 * i + 1] = -0.02;
      ++t;
    }
    stereo.run(s.data(), drift.data(), out.data(), n);
    for (std::int32_t i = 0; i < n; ++i) {
      const double l = left.process(s[2 * i], drift[2 * i]);
      ASSERT_TRUE(sameSample(out[2 * i], l)) << i;
      if (both) {
        const double r = right.process(s[2 * i + 1], drift[2 * i + 1]);
        ASSERT_TRUE(sameSample(out[2 * i + 1], r)) << i;
      }
    }
  }

  void blockBoundary() {
    stereo.clearRunawayState();
    left.clearRunawayState();
    right.clearRunawayState();
  }

  StereoValve stereo;
  ValveStage left, right;
  double t = 0;
};

TEST_P(StereoValveAgainstStages, LeftOnlyRunsLeaveTheRightChannelWhereItWas) {
  run(40, true);
  for (std::int32_t length : {1, 3, 8, 13}) {
    const StereoValve saved = stereo;
    run(length, false);
    stereo.keepRightOf(saved);
    run(30, true);
  }
}

TEST_P(StereoValveAgainstStages, ARunawayChannelIsClearedAloneAtTheBlockBoundary) {
  run(50, true);
  run(20, true, 5);  // NaN into the left channel only
  blockBoundary();
  run(200, true);
}

INSTANTIATE_TEST_SUITE_P(Factors, StereoValveAgainstStages, ::testing::Values(1, 2, 5, 8, 20, 32));

}  // namespace
}  // namespace kelvara
