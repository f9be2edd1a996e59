// Recovery helper for recursive filters. One NaN or infinity in a history would
// circulate forever, and a huge finite value (a wild sample, a gain far outside
// its range) takes seconds to decay. Either kind of history has run away and is
// cleared at the next block boundary.
#pragma once

#include <cmath>

namespace kelvara {

// Beyond anything audio reaches: input enters the chain bounded at 1e6
// (+120 dBFS), the chain's largest gain with parameters in range is a few
// thousand, and the generators' own states stay near 2^31.
inline constexpr double kRunawayBound = 1e12;

inline bool withinReach(double v) { return std::fabs(v) <= kRunawayBound; }  // false for NaN

template <typename... Values>
inline bool allWithinReach(Values... values) {
  return (withinReach(values) && ...);
}

}  // namespace kelvara
