// The chain's linear filters and noise shapers with left and right in the two
// lanes of one vector. Each takes its coefficients from the scalar filter that
// designed them (one design serves both channels) and computes the scalar
// filter's sums in the same order, so each lane has that channel's bits.
#pragma once

#include <cstddef>

#include "dsp/filters/biquad.h"
#include "dsp/filters/dc_blocker.h"
#include "dsp/filters/low_pass4.h"
#include "dsp/filters/runaway_history.h"
#include "dsp/simd/lanes.h"
#include "dsp/sources/drift_coefficients.h"

namespace kelvara {

// State kept as [left, right] pairs; the helpers below act on one channel.
template <std::size_t Count>
struct StereoState {
  Lanes2 s[Count] = {};

  // Zeroes a channel's state once any of its values has run away.
  void clearRunawayState() {
    alignas(16) double pairs[Count][2];
    for (std::size_t i = 0; i < Count; ++i) s[i].store(pairs[i]);
    const int within = lanesWithin(&pairs[0][0], static_cast<int>(Count), kRunawayBound);
    if (within == 3) return;
    for (Lanes2& v : s) {
      v = leftOfRightOf(within & 1 ? v : Lanes2(0.0), within & 2 ? v : Lanes2(0.0));
    }
  }
  // Takes the right channel's values from `saved`.
  void keepRightOf(const StereoState& saved) {
    for (std::size_t i = 0; i < Count; ++i) s[i] = leftOfRightOf(s[i], saved.s[i]);
  }
};

// DcBlocker: y = gain·(x - x1) + pole·y1.
struct StereoDcBlocker : StereoState<2> {
  double gain = 0.93, pole = 0.86;
  void load(const DcBlocker& d) {
    gain = d.gain;
    pole = d.pole;
  }
  Lanes2 process(Lanes2 x) {
    const Lanes2 y = Lanes2(gain) * (x - s[0]) + Lanes2(pole) * s[1];
    s[0] = x;
    s[1] = y;
    return y;
  }
};

// HissSmoother: state = n + (state - n)·pole, n the two channels' draws.
struct StereoHiss : StereoState<1> {
  double pole = 0.85;
  Lanes2 next(Lanes2 n) {
    s[0] = n + (s[0] - n) * Lanes2(pole);
    return s[0];
  }
};

// Biquad: y = b0·x + b1·x1 + b2·x2 - a1·y1 - a2·y2; state y1, y2, x1, x2.
struct StereoBiquad : StereoState<4> {
  double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
  void load(const Biquad& q) { b0 = q.b0, b1 = q.b1, b2 = q.b2, a1 = q.a1, a2 = q.a2; }
  Lanes2 process(Lanes2 x) {
    const Lanes2 y = Lanes2(b0) * x + Lanes2(b1) * s[2] + Lanes2(b2) * s[3] - Lanes2(a1) * s[0] -
                     Lanes2(a2) * s[1];
    s[3] = s[2];
    s[2] = x;
    s[1] = s[0];
    s[0] = y;
    return y;
  }
};

// LowPass4: two direct form II sections; state w1, w2 of each.
struct StereoLowPass4 : StereoState<4> {
  double gain = 0.0, a1First = 0.0, a2First = 0.0, a1Second = 0.0, a2Second = 0.0;
  void load(const LowPass4& f) {
    gain = f.gain, a1First = f.a1First, a2First = f.a2First, a1Second = f.a1Second,
    a2Second = f.a2Second;
  }
  Lanes2 process(Lanes2 x) {
    const Lanes2 two(2.0);
    const Lanes2 w = Lanes2(gain) * x - Lanes2(a1First) * s[0] - Lanes2(a2First) * s[1];
    const Lanes2 u = w + two * s[0] + s[1];
    s[1] = s[0];
    s[0] = w;
    const Lanes2 v = u - Lanes2(a1Second) * s[2] - Lanes2(a2Second) * s[3];
    const Lanes2 y = v + two * s[2] + s[3];
    s[3] = s[2];
    s[2] = v;
    return y;
  }
};

// NoiseSource::shape: three sections, gain·(1 + mid·z^-1 + z^-2) over the poles.
struct StereoDriftShaper : StereoState<6> {
  DriftCoefficients c = driftCoefficientsFor(0.0);
  Lanes2 shape(Lanes2 r) {
    const auto k = [](double v) { return Lanes2(v); };
    const Lanes2 first = k(c.gain1) * r - k(c.a1First) * s[0] - k(c.a2First) * s[1];
    const Lanes2 u = first + k(c.mid1) * s[0] + s[1];
    s[1] = s[0];
    s[0] = first;
    const Lanes2 second = k(c.gain2) * u - k(c.a1Second) * s[2] - k(c.a2Second) * s[3];
    const Lanes2 v = second + k(c.mid2) * s[2] + s[3];
    s[3] = s[2];
    s[2] = second;
    const Lanes2 third = k(c.gain3) * v - k(c.a1Third) * s[4] - k(c.a2Third) * s[5];
    const Lanes2 result = third + k(c.mid3) * s[4] + s[5];
    s[5] = s[4];
    s[4] = third;
    return result;
  }
};

}  // namespace kelvara
