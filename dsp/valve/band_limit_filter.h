// Host-rate 6th-order elliptic low-pass on the valve stage's output: removes what
// the decimator lets through between 5/12 of the host rate and Nyquist.
#pragma once

namespace kelvara {

// Three cascaded second-order sections with constant coefficients; each
// section's numerator (1, B, 1) acts on the previous section's outputs and the
// last numerator at the output.
class BandLimitFilter {
 public:
  double process(double x);

  // Zeroes the state.
  void clear();

  // False if any state entry has run away (see runaway_history.h).
  bool hasBoundedState() const;

  bool operator==(const BandLimitFilter&) const = default;

 private:
  // Per section: [0] is w[n-1], [1] is w[n-2].
  double w1[2] = {};
  double w2[2] = {};
  double w3[2] = {};
};

}  // namespace kelvara
