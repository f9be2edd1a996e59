// The designs' exp, 10^y, sin, cos and tan against long double, over the
// ranges the filter designs use and somewhat beyond.
#include "dsp/math/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace kelvara {
namespace {

// Distance from the long double value in units of the double spacing there.
double ulps(double result, long double truth) {
  const double nearest = static_cast<double>(truth);
  const double up = std::nextafter(nearest, INFINITY) - nearest;
  const double down = nearest - std::nextafter(nearest, -INFINITY);
  const double spacing = std::fmin(up, down) > 0 ? std::fmin(up, down) : up;
  return static_cast<double>(std::fabs(static_cast<long double>(result) - truth) / spacing);
}

#if defined(_WIN32)
// MinGW's sinl and cosl miss by many double ulps; on Windows the truth is a
// long double series, after reducing by pi/2 in two parts (the first with 60
// bits, so that k times it is exact): good to about 2^-64 from 0 to 7.
long double seriesSinOrCos(long double x, bool wantCosine) {
  const long double halfPiHigh = 0xc90fdaa22168c23p-59L;
  const long double halfPiLow = 0x4c4c6628b80dc1cdp-123L;
  const long double k = std::nearbyint(x / halfPiHigh);
  const long double r = (x - k * halfPiHigh) - k * halfPiLow;
  // r^n / n! with the signs of the two series: + + - - + + ...
  long double sine = 0.0L, cosine = 0.0L, term = 1.0L;
  for (int n = 0; n < 32; ++n) {
    const long double signedTerm = n % 4 < 2 ? term : -term;
    (n % 2 == 0 ? cosine : sine) += signedTerm;
    term *= r / (n + 1);
  }
  // sin(r + k·pi/2) and cos(r + k·pi/2) by the quadrant k.
  const long double quadrantSine[4] = {sine, cosine, -sine, -cosine};
  const long double quadrantCosine[4] = {cosine, -sine, -cosine, sine};
  const int quadrant = static_cast<int>(k) & 3;
  return wantCosine ? quadrantCosine[quadrant] : quadrantSine[quadrant];
}
long double trueSin(long double v) { return seriesSinOrCos(v, false); }
long double trueCos(long double v) { return seriesSinOrCos(v, true); }
#else
long double trueSin(long double v) { return sinl(v); }
long double trueCos(long double v) { return cosl(v); }
#endif

struct Function {
  std::string name;
  std::function<double(double)> ours;
  std::function<long double(long double)> truth;
  double from, to;
  double maxUlps;
};

class PortableMath : public ::testing::TestWithParam<Function> {};

TEST_P(PortableMath, CloseToTheTrueValue) {
  const Function& f = GetParam();
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> x(f.from, f.to);
  double worst = 0.0, worstAt = 0.0;
  for (int i = 0; i < 300000; ++i) {
    const double v = x(random);
    const double e = ulps(f.ours(v), f.truth(v));
    if (e > worst) worst = e, worstAt = v;
  }
  EXPECT_LE(worst, f.maxUlps) << "at " << worstAt;
}

INSTANTIATE_TEST_SUITE_P(
    Designs, PortableMath,
    ::testing::Values(
        // Poles exp(-2·pi·f/fs): arguments from -2·pi·1000/22050 up to 0.
        Function{"Exp", portableExp, [](long double v) { return expl(v); }, -40.0, 40.0, 1.0},
        // Gains 10^(dB/40) over ±15 dB and far beyond.
        Function{"PowTen", portablePowTen, [](long double v) { return powl(10.0L, v); }, -8.0, 8.0,
                 1.5},
        // Angles 2·pi·f/fs from 0 to pi and past it.
        Function{"Sin", portableSin, trueSin, 1e-3, 7.0, 2.0},
        Function{"Cos", portableCos, trueCos, 0.0, 7.0, 2.0},
        // The low-pass's pre-warp: up to 0.45·pi.
        Function{"Tan", portableTan, [](long double v) { return tanl(v); }, 1e-3, 1.414, 4.0}),
    [](const auto& param) { return param.param.name; });

TEST(PortableMath, ExactWhereTheDesignsNeedIt) {
  EXPECT_EQ(portableExp(0.0), 1.0);
  EXPECT_EQ(portablePowTen(0.0), 1.0);  // a 0 dB equaliser is exactly flat
  EXPECT_EQ(portableSin(0.0), 0.0);
  EXPECT_EQ(portableCos(0.0), 1.0);
  EXPECT_EQ(portableExp(-1000.0), 0.0);
  EXPECT_EQ(portableExp(1000.0), std::numeric_limits<double>::infinity());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (auto f : {portableExp, portablePowTen, portableSin, portableCos, portableTan}) {
    EXPECT_TRUE(std::isnan(f(nan)));
  }
  EXPECT_TRUE(std::isnan(portableSin(1e300)));
}

}  // namespace
}  // namespace kelvara
