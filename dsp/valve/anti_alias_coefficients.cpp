/*
 * Picks the coefficient row for an oversampling factor.
 */
#include "dsp/valve/anti_alias_coefficients.h"

#include "dsp/valve/anti_alias_table.h"

namespace kelvara {

const AntiAliasCoefficients& antiAliasCoefficientsFor(std::int32_t factor) {
  const std::int32_t n = effectiveFactor(factor);
  if (n == 32) return antiAliasTable[antiAliasTableSize - 1];
  // Factors 1 and 2 share row 0, and factor 20 uses row 18.
  return antiAliasTable[n == 1 ? 0 : n - 2];
}

}  // namespace kelvara
