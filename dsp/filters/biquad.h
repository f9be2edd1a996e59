// Second-order section in direct form I, used for the peak and high-shelf
// equalisers. Coefficients are stored already divided by a0.
#pragma once

namespace kelvara {

class Biquad {
 public:
  double b0 = 0.0, b1 = 0.0, b2 = 0.0;
  double a1 = 0.0, a2 = 0.0;
  double y1 = 0.0, y2 = 0.0;  // previous two outputs
  double x1 = 0.0, x2 = 0.0;  // previous two inputs

  // Peaking equaliser with a quality factor of 0.25: exactly gainDb at f0.
  void setPeak(double f0, double gainDb, double sampleRate);
  // High shelf with a quality factor of 0.5: half of gainDb at f0, all of it
  // at half the sample rate.
  void setHighShelf(double f0, double gainDb, double sampleRate);

  // True when every coefficient is finite and both poles lie inside the unit
  // circle. A corner beyond half the sample rate, for one, gives a filter that
  // is not.
  bool isStable() const;

  double process(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }

  // Zeroes the history, but only once it has run away (see runaway_history.h).
  void clearRunawayState();
};

}  // namespace kelvara
