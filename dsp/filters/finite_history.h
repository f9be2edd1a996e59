// Recovery helper for recursive filters: one NaN or infinity in a history
// would otherwise circulate forever.
#pragma once

#include <cmath>

namespace kelvara {

template <typename... Values>
inline bool allFinite(Values... values) {
  return (std::isfinite(values) && ...);
}

}  // namespace kelvara
