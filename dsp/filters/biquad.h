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

  double process(double x) {
    const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }

  // Zeroes the history, but only once it holds a NaN or an infinity.
  void clearNonFiniteState();
};

}  // namespace kelvara
