// What the block does with a parameter value far outside 0..1. Values outside
// the range keep the effect their formulas give. Where a formula gives no
// finite result, or a filter no stable design, the value clamped to 0..1
// stands in (NaN as 0), so finite input never gives non-finite output.
#pragma once

#include <cmath>

namespace kelvara {

inline float clampedToUnit(float v) { return v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f); }

template <typename Formula, typename... Values>
inline auto finiteOrClamped(Formula formula, Values... values) {
  const auto result = formula(values...);
  return std::isfinite(result) ? result : formula(clampedToUnit(values)...);
}

// design(filter, values...) designs the filter; where it is not stable ("HP
// Freq" below -0.1, "Peak Freq" beyond half the sample rate) the values
// clamped to 0..1 are designed instead.
template <typename Filter, typename Design, typename... Values>
inline Filter stableOrClamped(Design design, Values... values) {
  Filter filter;
  design(filter, values...);
  if (!filter.isStable()) design(filter, clampedToUnit(values)...);
  return filter;
}

}  // namespace kelvara
