// One-pole, one-zero high-pass: removes DC, exactly unity gain at half the
// sample rate. y = gain·(x − x1) + pole·y1.
#pragma once

#include <tuple>

#include "dsp/filters/runaway_history.h"
#include "dsp/simd/lanes.h"

namespace kelvara {

// The design; one serves every channel that runs it.
struct DcBlockerCoefficients {
  double gain = 0.93;
  double pole = 0.86;

  // Moves the corner.
  void setCorner(double cornerHz, double sampleRate);

  // True for a finite gain and a pole inside the unit circle; a negative corner
  // puts the pole outside.
  bool isStable() const;
};

// The history of one channel (Stored = double) or of two side by side
// (StoredPair).
template <class Stored>
struct DcBlockerHistory {
  Stored x1{};  // previous input
  Stored y1{};  // previous output
  auto values() { return std::tie(x1, y1); }
};

inline namespace KELVARA_ISA {

// One step in every lane of V.
template <class V>
[[gnu::always_inline]] inline V step(const DcBlockerCoefficients& k,
                                     DcBlockerHistory<StoredAs<V>>& h, V x) {
  const V y = V(k.gain) * (x - V(h.x1)) + V(k.pole) * V(h.y1);
  h.x1 = stored(x);
  h.y1 = stored(y);
  return y;
}

// One channel: its design and its history.
class DcBlocker : public DcBlockerHistory<double>, public DcBlockerCoefficients {
 public:
  double process(double x) { return step(*this, *this, x); }

  // Zeroes the history, but only once it has run away (see runaway_history.h).
  void clearRunawayState() { kelvara::clearRunawayState(*this); }
};

}  // namespace KELVARA_ISA
}  // namespace kelvara
