// Coefficient sets of the drift shaping filter: one 6th-order elliptic
// low-pass (0.5 Hz passband edge, 1 dB ripple, 125 dB stopband from about
// 2 Hz) designed for 48, 96, 192 and 384 kHz, each used for a band of rates.
#pragma once

namespace kelvara {

// Three sections, each gain * (1 + mid z^-1 + z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct DriftCoefficients {
  double gain1, mid1;
  double gain2, mid2;
  double gain3, mid3;
  double a1First, a2First;
  double a1Second, a2Second;
  double a1Third, a2Third;
};

// The set for the band the rate falls in: below 50 kHz, below 100 kHz,
// below 200 kHz, and above.
const DriftCoefficients& driftCoefficientsFor(double sampleRate);

}  // namespace kelvara
