// Resonant 4th-order low-pass: two direct form II sections with numerators
// 1, 2, 1 sharing one input gain, designed by the bilinear transform with the
// cutoff pre-warped. The DC gain is exactly 1.
#pragma once

namespace kelvara {

class LowPass4 {
 public:
  // Holds the design for 44100 Hz at the upper cutoff limit without
  // resonance, so the filter is usable before its first real design.
  LowPass4();

  double fourFsSquared;
  double eightFsSquared;
  double twoFs;
  double piOverFs;
  double a1First, a2First;
  double a1Second, a2Second;
  double w1First = 0.0, w2First = 0.0;
  double w1Second = 0.0, w2Second = 0.0;
  double gain;
  double minCutoff;  // 1 % of the sample rate
  double maxCutoff;  // 45 % of the sample rate, clear of the tangent's pole

  // Sets the coefficients; the state is kept. The cutoff is clamped to
  // [minCutoff, maxCutoff]; resonance 0 is Butterworth, 1 divides both
  // dampings by 1.9.
  void design(double cutoffHz, double resonance, double sampleRate);

  double process(double x) {
    const double w = gain * x - a1First * w1First - a2First * w2First;
    const double u = w + 2.0 * w1First + w2First;
    w2First = w1First;
    w1First = w;
    const double v = u - a1Second * w1Second - a2Second * w2Second;
    const double y = v + 2.0 * w1Second + w2Second;
    w2Second = w1Second;
    w1Second = v;
    return y;
  }

  // Zeroes the state, but only once it has run away (see runaway_history.h).
  void clearRunawayState();
};

}  // namespace kelvara
