// exactTanh against long double tanhl, and its vector lanes against itself.
#include "dsp/math/exact_tanh.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tests/engine/exact_tanh_lanes.h"

namespace kelvara {
namespace {

// Distance from tanhl in units of the double spacing at the result (the
// smaller spacing where the result is a power of two). Within 1.0 means the
// result is at most one step from the correctly rounded value.
double ulpsFromTrue(double result, double u) {
  const long double truth = tanhl(static_cast<long double>(u));
  const double nearest = static_cast<double>(truth);
  const double up = std::nextafter(nearest, INFINITY) - nearest;
  const double down = nearest - std::nextafter(nearest, -INFINITY);
  const double spacing = std::fmin(up, down) > 0 ? std::fmin(up, down) : up;
  return static_cast<double>(std::fabs(static_cast<long double>(result) - truth) / spacing);
}

// Sweep points: dense grids over each region, plus random points.
std::vector<double> sweep() {
  std::vector<double> points;
  const auto grid = [&](double from, double to, int count) {
    for (int i = 0; i <= count; ++i) points.push_back(from + (to - from) * i / count);
  };
  // Tiny |u|, where tanh u rounds to u, up through 2^-28 where the arithmetic
  // takes over: every binade from 2^-60.
  for (int e = -60; e < -1; ++e) grid(std::ldexp(1.0, e), std::ldexp(1.0, e + 1), 2000);
  // Where glibc changes method (2^-55, 1, 22) and where this one changes its
  // reduction (u = (k + 1/2)·ln2/2): dense grids around each.
  for (double edge : {1.0, 22.0}) grid(edge * 0.999, edge * 1.001, 20000);
  for (int k = 0; k < 58; ++k) {
    const double edge = (k + 0.5) * std::log(2.0) / 2;
    grid(edge - 1e-6, edge + 1e-6, 2000);
  }
  grid(0.5, 20.0, 400000);
  grid(20.0, 40.0, 2000);  // and beyond: ±1
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> anywhere(0.0, 25.0), mantissa(1.0, 2.0);
  std::uniform_int_distribution<int> exponent(-40, 4);
  for (int i = 0; i < 300000; ++i) points.push_back(anywhere(random));
  for (int i = 0; i < 300000; ++i) points.push_back(std::ldexp(mantissa(random), exponent(random)));
  return points;
}

TEST(ExactTanh, WithinOneUlpOfTheCorrectlyRoundedValue) {
  double worst = 0.0, worstAt = 0.0;
  for (double u : sweep()) {
    for (double v : {u, -u}) {
      const double e = ulpsFromTrue(exactTanh(v), v);
      if (e > worst) worst = e, worstAt = v;
    }
  }
  EXPECT_LE(worst, 1.0) << "at " << std::hexfloat << worstAt;
  RecordProperty("worst_ulps", std::to_string(worst));
}

TEST(ExactTanh, ExactlyOdd) {
  for (double u : sweep()) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(exactTanh(-u)),
              std::bit_cast<std::uint64_t>(-exactTanh(u)))
        << std::hexfloat << u;
  }
}

// Every double in windows around the places where the method could break
// monotonicity: where its reduction changes k, where it takes over from
// tanh u = u, in the flat part where many inputs share one output, and at the
// saturation.
TEST(ExactTanh, MonotoneOverConsecutiveDoubles) {
  std::vector<double> starts = {0x1p-28, 0.25, 0.5, 1.0, 2.0, 8.0, 9.35, 18.4, 19.06, 20.0};
  for (int k = 0; k < 8; ++k) starts.push_back((k + 0.5) * std::log(2.0) / 2);
  for (double start : starts) {
    SCOPED_TRACE(start);
    double u = start;
    for (int i = 0; i < 100000; ++i) u = std::nextafter(u, 0.0);
    double previous = exactTanh(u);
    for (int i = 0; i < 200000; ++i) {
      u = std::nextafter(u, INFINITY);
      const double now = exactTanh(u);
      ASSERT_GE(now, previous) << std::hexfloat << u;
      previous = now;
    }
  }
}

TEST(ExactTanh, SpecialValues) {
  EXPECT_EQ(std::bit_cast<std::uint64_t>(exactTanh(0.0)), std::bit_cast<std::uint64_t>(0.0));
  EXPECT_EQ(std::bit_cast<std::uint64_t>(exactTanh(-0.0)), std::bit_cast<std::uint64_t>(-0.0));
  EXPECT_EQ(exactTanh(INFINITY), 1.0);
  EXPECT_EQ(exactTanh(-INFINITY), -1.0);
  EXPECT_TRUE(std::isnan(exactTanh(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_EQ(exactTanh(20.0), 1.0);
  EXPECT_EQ(exactTanh(-1e300), -1.0);
  const double tiny = std::numeric_limits<double>::denorm_min();
  EXPECT_EQ(exactTanh(tiny), tiny);
  EXPECT_EQ(exactTanh(-0x1p-30), -0x1p-30);
}

// The lanes of every vector width give the scalar bits, special values and
// subnormals included.
TEST(ExactTanh, EveryLaneWidthGivesTheScalarBits) {
  std::vector<double> values = sweep();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  for (double v : {0.0, -0.0, kInf, -kInf, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::denorm_min(), -1e-310, 1e308}) {
    values.push_back(v);
  }
  for (std::size_t i = 0, n = values.size(); i < n; ++i) values.push_back(-values[i]);
  for (InstructionSet set :
       {InstructionSet::baseline, InstructionSet::avx2, InstructionSet::avx512}) {
    if (!cpuRuns(set)) continue;
    SCOPED_TRACE(static_cast<int>(set));
    std::vector<double> lanes(values.size());
    exactTanhLanes(set, values.data(), lanes.data(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(lanes[i]),
                std::bit_cast<std::uint64_t>(exactTanh(values[i])))
          << std::hexfloat << values[i];
    }
  }
}

}  // namespace
}  // namespace kelvara
