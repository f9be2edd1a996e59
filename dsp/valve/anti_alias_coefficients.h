// Coefficient sets of the valve stage's 7th-order elliptic anti-alias filters.
#pragma once

#include <cstdint>

namespace kelvara {

// H(z) = (b0 + b1 z^-1 + b2 z^-2 + b3 z^-3 + b3 z^-4 + b2 z^-5 + b1 z^-6 + b0 z^-7)
//        / (1 + a1 z^-1 + ... + a7 z^-7)
struct AntiAliasCoefficients {
  double feedback[7];   // a1 to a7
  double numerator[4];  // b0 to b3, the first half of the symmetric numerator
};

// The factor a requested oversampling factor runs as: 1 (no oversampling) and
// the factors with a coefficient set of their own, 2 to 20 and 32, run as
// themselves; every other value (21 to 31, 0, negative, above 32) runs as 2.
// This is the one place that rule is written.
constexpr std::int32_t effectiveFactor(std::int32_t factor) {
  return factor == 1 || (factor >= 2 && factor <= 20) || factor == 32 ? factor : 2;
}

// The set for an oversampling factor: the effective factor's own, and the
// factor-2 set for factor 1. The reference stays valid for the life of the program.
const AntiAliasCoefficients& antiAliasCoefficientsFor(std::int32_t factor);

}  // namespace kelvara
