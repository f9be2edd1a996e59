// One-pole, one-zero high-pass: removes DC, exactly unity gain at half the
// sample rate.
#pragma once

namespace kelvara {

class DcBlocker {
 public:
  double x1 = 0.0;  // previous input
  double y1 = 0.0;  // previous output
  double gain = 0.93;
  double pole = 0.86;

  // Moves the corner; the history is kept.
  void setCorner(double cornerHz, double sampleRate);

  // True for a finite gain and a pole inside the unit circle; a negative corner
  // puts the pole outside.
  bool isStable() const;

  double process(double x) {
    const double y = gain * (x - x1) + pole * y1;
    x1 = x;
    y1 = y;
    return y;
  }

  // Zeroes the history, but only once it has run away (see runaway_history.h).
  void clearRunawayState();
};

}  // namespace kelvara
