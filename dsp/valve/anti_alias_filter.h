// Direct-form 7th-order low-pass used as the valve stage's interpolator and decimator.
#pragma once

#include <cstdint>

#include "dsp/valve/anti_alias_coefficients.h"

namespace kelvara {

// Inputs and outputs live in two circular buffers of eight slots that share one
// position, so a step writes one slot of each and shifts nothing. The sums are
// formed in a fixed left-to-right order so that every build gives the same
// samples bit for bit.
class AntiAliasFilter {
 public:
  // A new filter holds the factor-2 set and an all-zero history.
  AntiAliasFilter();

  // Copies the set; the histories and the position stay as they are.
  void setCoefficients(const AntiAliasCoefficients& set);

  // One step with input x.
  double process(double x);

  // One step with input 0.0 at sub-step k (k >= 1) of a host sample whose
  // sub-steps 1 to k-1 were zero as well: the input products known to be zero
  // are skipped. Same output and new state as process(0.0).
  double processZero(std::int32_t k);

  // processZero with the sub-step fixed at compile time.
  template <std::int32_t K>
  double processZeroAt();

  // Zeroes both histories and the position; keeps the coefficients.
  void clearHistory();

  // False if any history entry has run away (see runaway_history.h).
  bool hasBoundedState() const;

  bool operator==(const AntiAliasFilter&) const = default;

 private:
  // Slot of x[n-j] and y[n-j].
  std::uint32_t slot(std::uint32_t j) const { return (position - j) & 7u; }
  double x(std::uint32_t j) const { return xHistory[slot(j)]; }
  double y(std::uint32_t j) const { return yHistory[slot(j)]; }

  // Adds the recursive part to the input part, stores and returns the output.
  double finish(double inputPart);
  // The output when no input term remains.
  double finishRecursiveOnly();

  double feedback[7];
  double numerator[4];
  double xHistory[8] = {};
  double yHistory[8] = {};
  std::uint32_t position = 0;
};

// The steps are forced inline: the valve stage unrolls up to 32 of them per
// filter and host sample, past the compiler's own inlining limits.
[[gnu::always_inline]] inline double AntiAliasFilter::finish(double inputPart) {
  const double out = inputPart - feedback[0] * y(1) - feedback[1] * y(2) - feedback[2] * y(3) -
                     feedback[3] * y(4) - feedback[4] * y(5) - feedback[5] * y(6) -
                     feedback[6] * y(7);
  yHistory[position] = out;
  return out;
}

[[gnu::always_inline]] inline double AntiAliasFilter::finishRecursiveOnly() {
  const double out = -(feedback[0] * y(1)) - feedback[1] * y(2) - feedback[2] * y(3) -
                     feedback[3] * y(4) - feedback[4] * y(5) - feedback[5] * y(6) -
                     feedback[6] * y(7);
  yHistory[position] = out;
  return out;
}

[[gnu::always_inline]] inline double AntiAliasFilter::process(double in) {
  position = (position + 1u) & 7u;
  xHistory[position] = in;
  const double* b = numerator;
  return finish(b[0] * (x(0) + x(7)) + b[1] * (x(6) + x(1)) + b[2] * (x(5) + x(2)) +
                b[3] * (x(4) + x(3)));
}

template <std::int32_t K>
[[gnu::always_inline]] inline double AntiAliasFilter::processZeroAt() {
  static_assert(K >= 1, "sub-step 0 carries the host sample");
  position = (position + 1u) & 7u;
  xHistory[position] = 0.0;
  const double* b = numerator;
  // At sub-step K the inputs x[n] down to x[n-K+1] are known zeros.
  if constexpr (K == 1) {
    return finish(b[0] * x(7) + b[1] * (x(6) + x(1)) + b[2] * (x(5) + x(2)) + b[3] * (x(4) + x(3)));
  } else if constexpr (K == 2) {
    return finish(b[0] * x(7) + b[1] * x(6) + b[2] * (x(5) + x(2)) + b[3] * (x(4) + x(3)));
  } else if constexpr (K == 3) {
    return finish(b[0] * x(7) + b[1] * x(6) + b[2] * x(5) + b[3] * (x(4) + x(3)));
  } else if constexpr (K == 4) {
    return finish(b[0] * x(7) + b[1] * x(6) + b[2] * x(5) + b[3] * x(4));
  } else if constexpr (K == 5) {
    return finish(b[0] * x(7) + b[1] * x(6) + b[2] * x(5));
  } else if constexpr (K == 6) {
    return finish(b[0] * x(7) + b[1] * x(6));
  } else if constexpr (K == 7) {
    return finish(b[0] * x(7));
  } else {
    return finishRecursiveOnly();
  }
}

inline double AntiAliasFilter::processZero(std::int32_t k) {
  switch (k) {
    case 1: return processZeroAt<1>();
    case 2: return processZeroAt<2>();
    case 3: return processZeroAt<3>();
    case 4: return processZeroAt<4>();
    case 5: return processZeroAt<5>();
    case 6: return processZeroAt<6>();
    case 7: return processZeroAt<7>();
    default: return k >= 8 ? processZeroAt<8>() : process(0.0);
  }
}

}  // namespace kelvara
