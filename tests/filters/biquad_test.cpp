#include "dsp/filters/biquad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>

#include "tests/filters/response.h"

namespace kelvara {
namespace {

using test::biquadDb;
using test::measuredSineDb;
using test::toDb;
using test::warpedRatio;

// Analogue prototypes behind the two designs, evaluated at the warped
// frequency: that is exactly the digital response of a bilinear design.
// Peaking: (s^2 + s A/Q + 1) / (s^2 + s/(A Q) + 1) with Q = 0.25.
double peakPrototypeDb(double f, double f0, double gainDb, double fs) {
  const double A = std::pow(10.0, gainDb / 40.0), Q = 0.25;
  const double w = warpedRatio(f, f0, fs);
  const double real = 1.0 - w * w;
  const double num = real * real + (w * A / Q) * (w * A / Q);
  const double den = real * real + (w / (A * Q)) * (w / (A * Q));
  return 10.0 * std::log10(num / den);
}

// High shelf: A (A s^2 + s sqrt(A)/Q + 1) / (s^2 + s sqrt(A)/Q + A) with Q = 0.5.
double shelfPrototypeDb(double f, double f0, double gainDb, double fs) {
  const double A = std::pow(10.0, gainDb / 40.0), Q = 0.5;
  const double w = warpedRatio(f, f0, fs);
  const double mid = w * std::sqrt(A) / Q;
  const double num = (1.0 - A * w * w) * (1.0 - A * w * w) + mid * mid;
  const double den = (A - w * w) * (A - w * w) + mid * mid;
  return 20.0 * std::log10(A) + 10.0 * std::log10(num / den);
}

enum class Shape { Peak, Shelf };

struct ResponseCase {
  Shape shape;
  double f0, gainDb, fs;
  double at;                       // frequency read
  std::optional<double> expectDb;  // the design's stated figure, if any
  double tolerance;
};

class BiquadResponse : public ::testing::TestWithParam<ResponseCase> {
 protected:
  Biquad designed() const {
    const auto& c = GetParam();
    Biquad q;
    if (c.shape == Shape::Peak) {
      q.setPeak(c.f0, c.gainDb, c.fs);
    } else {
      q.setHighShelf(c.f0, c.gainDb, c.fs);
    }
    return q;
  }
  double prototypeDb() const {
    const auto& c = GetParam();
    return c.shape == Shape::Peak ? peakPrototypeDb(c.at, c.f0, c.gainDb, c.fs)
                                  : shelfPrototypeDb(c.at, c.f0, c.gainDb, c.fs);
  }
};

// Read both from the coefficients and by running a sine through process()
// (the sine needs an integer frequency inside the band).
TEST_P(BiquadResponse, HasTheStatedGain) {
  const auto& c = GetParam();
  const bool inside = c.at > 0.0 && c.at < c.fs / 2;
  const double fromCoefficients = biquadDb(designed(), c.at, c.fs);
  if (inside) {
    EXPECT_NEAR(fromCoefficients, prototypeDb(), 1e-9);
  }
  if (c.expectDb) {
    EXPECT_NEAR(fromCoefficients, *c.expectDb, c.tolerance);
  }

  if (inside && c.at == std::floor(c.at)) {
    Biquad q = designed();
    const double measured = measuredSineDb([&](double x) { return q.process(x); }, c.at, c.fs);
    EXPECT_NEAR(measured, prototypeDb(), 1e-6);
    if (c.expectDb) {
      EXPECT_NEAR(measured, *c.expectDb, std::max(c.tolerance, 1e-6));
    }
  }
}

constexpr double kExact = 1e-9;
INSTANTIATE_TEST_SUITE_P(Designs, BiquadResponse,
                         ::testing::Values(
                             // Peak: the set gain exactly at the centre, nothing at DC and Nyquist,
                             // and wide skirts (+12.6 dB an octave away at +15 dB).
                             ResponseCase{Shape::Peak, 1000, 15, 44100, 1000, 15.0, kExact},
                             ResponseCase{Shape::Peak, 1000, -15, 44100, 1000, -15.0, kExact},
                             ResponseCase{Shape::Peak, 1000, 15, 44100, 0, 0.0, kExact},
                             ResponseCase{Shape::Peak, 1000, 15, 44100, 22050, 0.0, kExact},
                             ResponseCase{Shape::Peak, 1000, 15, 44100, 500, 12.6, 0.1},
                             ResponseCase{Shape::Peak, 1000, 15, 44100, 2000, 12.6, 0.1},
                             ResponseCase{Shape::Peak, 100, 15, 44100, 100, 15.0, kExact},
                             ResponseCase{Shape::Peak, 5000, -15, 96000, 5000, -15.0, kExact},
                             ResponseCase{Shape::Peak, 5000, 7, 96000, 0, 0.0, kExact},
                             ResponseCase{Shape::Peak, 5000, 7, 96000, 48000, 0.0, kExact},
                             ResponseCase{Shape::Peak, 2500, 6, 48000, 7000, std::nullopt, 0},
                             // Shelf: nothing at DC, half the decibels at the corner, all of them
                             // at Nyquist.
                             ResponseCase{Shape::Shelf, 3000, 15, 44100, 0, 0.0, kExact},
                             ResponseCase{Shape::Shelf, 3000, 15, 44100, 3000, 7.5, kExact},
                             ResponseCase{Shape::Shelf, 3000, 15, 44100, 22050, 15.0, kExact},
                             ResponseCase{Shape::Shelf, 1000, -15, 44100, 1000, -7.5, kExact},
                             ResponseCase{Shape::Shelf, 1000, -15, 44100, 22050, -15.0, kExact},
                             ResponseCase{Shape::Shelf, 10000, 15, 44100, 10000, 7.5, kExact},
                             ResponseCase{Shape::Shelf, 10000, 9, 96000, 0, 0.0, kExact},
                             ResponseCase{Shape::Shelf, 10000, 9, 96000, 48000, 9.0, kExact},
                             ResponseCase{Shape::Shelf, 4000, -6, 48000, 9000, std::nullopt, 0}));

// 0 dB makes numerator and denominator identical, so the equaliser is
// transparent even while switched on.
TEST(Biquad, ZeroDecibelsIsTransparent) {
  struct Case {
    Shape shape;
    double f0, fs;
  };
  for (const auto& c : {Case{Shape::Peak, 100, 44100}, Case{Shape::Peak, 5000, 44100},
                        Case{Shape::Peak, 1234, 192000}, Case{Shape::Shelf, 1000, 44100},
                        Case{Shape::Shelf, 10000, 44100}, Case{Shape::Shelf, 7000, 96000}}) {
    SCOPED_TRACE(testing::Message()
                 << (c.shape == Shape::Peak ? "peak " : "shelf ") << c.f0 << " Hz at " << c.fs);
    Biquad q;
    c.shape == Shape::Peak ? q.setPeak(c.f0, 0.0, c.fs) : q.setHighShelf(c.f0, 0.0, c.fs);
    EXPECT_EQ(q.b0, 1.0);
    EXPECT_EQ(q.b1, q.a1);
    EXPECT_EQ(q.b2, q.a2);

    std::mt19937 random(7);
    std::uniform_real_distribution<double> sample(-1.0, 1.0);
    for (int n = 0; n < 10000; ++n) {
      const double x = sample(random);
      ASSERT_NEAR(q.process(x), x, 1e-12);
    }
  }
}

TEST(Biquad, StartsSilentAndRedesignKeepsTheHistory) {
  Biquad q;
  EXPECT_EQ(q.process(1.0), 0.0);
  q.setPeak(1000, 15, 44100);
  q.process(0.5);
  q.process(-0.25);
  const Biquad before = q;
  q.setHighShelf(3000, -6, 48000);
  EXPECT_EQ(q.x1, before.x1);
  EXPECT_EQ(q.x2, before.x2);
  EXPECT_EQ(q.y1, before.y1);
  EXPECT_EQ(q.y2, before.y2);
}

}  // namespace
}  // namespace kelvara
