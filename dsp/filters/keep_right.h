// For runs that advance the left channel only (mono): a history of two
// channels side by side gets its right channel back from a copy taken before.
#pragma once

#include <cstddef>
#include <tuple>
#include <utility>

#include "dsp/simd/lanes.h"

namespace kelvara {
inline namespace KELVARA_ISA {

// Each value's right lane from `saved`, its left lane as it is. History: a
// history of StoredPair values that lists them (values()).
template <class History>
void keepRightOf(History& history, History saved) {
  const auto now = history.values();
  const auto before = saved.values();
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((std::get<I>(now) =
          stored(leftOfRightOf(Lanes2(std::get<I>(now)), Lanes2(std::get<I>(before))))),
     ...);
  }
  (std::make_index_sequence<std::tuple_size_v<decltype(now)>>{});
}

}  // namespace KELVARA_ISA
}  // namespace kelvara
