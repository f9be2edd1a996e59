#include "dsp/valve/anti_alias_coefficients.h"

#include "dsp/valve/anti_alias_table.h"

namespace kelvara {

const AntiAliasCoefficients& antiAliasCoefficientsFor(std::int32_t factor) {
  if (factor >= 2 && factor <= 20) return antiAliasTable[factor - 2];
  if (factor == 32) return antiAliasTable[antiAliasTableSize - 1];
  return antiAliasTable[0];
}

}  // namespace kelvara
