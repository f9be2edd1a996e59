// Recovery helper for recursive filters. One NaN or infinity in a history would
// circulate forever, and a huge finite value (a wild sample, a gain far outside
// its range) takes seconds to decay. Either kind of history has run away and is
// cleared at the next block boundary.
#pragma once

#include <cmath>
#include <tuple>

#include "dsp/simd/lanes.h"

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

inline namespace KELVARA_ISA {

// Zeroes a history, channel by channel, once any of its values has run away;
// the values of one channel (double) or of two side by side (StoredPair).
template <class Stored, class... Rest>
void clearRunawayLanes(Stored& first, Rest&... rest) {
  using V = LanesOf<Stored>;
  const int within = (lanesWithin(V(first), kRunawayBound) & ... &
                      lanesWithin(LanesOf<Rest>(rest), kRunawayBound));
  if (within == StoredLanes<V>::kAll) return;
  first = stored(keepLanes(V(first), within));
  ((rest = stored(keepLanes(LanesOf<Rest>(rest), within))), ...);
}

// The same for a history that lists its values (values(), a tie of them).
template <class History>
void clearRunawayState(History& history) {
  std::apply([](auto&... values) { clearRunawayLanes(values...); }, history.values());
}

}  // namespace KELVARA_ISA
}  // namespace kelvara
