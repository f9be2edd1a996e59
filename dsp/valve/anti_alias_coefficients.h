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

// The set for an oversampling factor: factors 2 to 20 and 32 have their own;
// every other value (1, 21 to 31, 0, negative, above 32) gets the factor-2 set.
// The reference stays valid for the life of the program.
const AntiAliasCoefficients& antiAliasCoefficientsFor(std::int32_t factor);

}  // namespace kelvara
