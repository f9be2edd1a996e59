// Second-order section in direct form I, used for the peak and high-shelf
// equalisers: y = b0·x + b1·x1 + b2·x2 − a1·y1 − a2·y2. Coefficients are stored
// already divided by a0.
#pragma once

#include <tuple>

#include "dsp/filters/runaway_history.h"
#include "dsp/simd/lanes.h"

namespace kelvara {

// The design; one serves every channel that runs it.
struct BiquadCoefficients {
  double b0 = 0.0, b1 = 0.0, b2 = 0.0;
  double a1 = 0.0, a2 = 0.0;

  // Peaking equaliser with a quality factor of 0.25: exactly gainDb at f0.
  void setPeak(double f0, double gainDb, double sampleRate);
  // High shelf with a quality factor of 0.5: half of gainDb at f0, all of it
  // at half the sample rate.
  void setHighShelf(double f0, double gainDb, double sampleRate);

  // True when every coefficient is finite and both poles lie inside the unit
  // circle. A corner beyond half the sample rate, for one, gives a filter that
  // is not.
  bool isStable() const;
};

// The history of one channel (Stored = double) or of two side by side
// (StoredPair).
template <class Stored>
struct BiquadHistory {
  Stored y1{}, y2{};  // previous two outputs
  Stored x1{}, x2{};  // previous two inputs
  auto values() { return std::tie(y1, y2, x1, x2); }
};

inline namespace KELVARA_ISA {

// One step in every lane of V.
template <class V>
[[gnu::always_inline]] inline V step(const BiquadCoefficients& k, BiquadHistory<StoredAs<V>>& h,
                                     V x) {
  const V y =
      V(k.b0) * x + V(k.b1) * V(h.x1) + V(k.b2) * V(h.x2) - V(k.a1) * V(h.y1) - V(k.a2) * V(h.y2);
  h.x2 = h.x1;
  h.x1 = stored(x);
  h.y2 = h.y1;
  h.y1 = stored(y);
  return y;
}

// One channel: its design and its history.
class Biquad : public BiquadCoefficients, public BiquadHistory<double> {
 public:
  double process(double x) { return step(*this, *this, x); }

  // Zeroes the history, but only once it has run away (see runaway_history.h).
  void clearRunawayState() { kelvara::clearRunawayState(*this); }
};

}  // namespace KELVARA_ISA
}  // namespace kelvara
