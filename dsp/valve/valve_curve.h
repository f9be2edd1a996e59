// The valve stage's transfer curve: u = (x + drift·x²)·g through tanh, then
// bent so that positive excursions saturate at (c − 1)/(c + 1) and negative
// ones at −1, c being the asymmetry. Written once for every lane type.
#pragma once

#include "dsp/math/exact_tanh.h"
#include "dsp/simd/lanes.h"

namespace kelvara {
inline namespace KELVARA_ISA {

template <class V>
[[gnu::always_inline]] inline V curve(V x, V drift, V driveGain, V asymmetry) {
  const V u = (x + (drift * x) * x) * driveGain;
  const V t = exactTanhOf(u);
  return ((asymmetry - broadcast(1.0, V{})) * t) / (t + asymmetry);
}

}  // namespace KELVARA_ISA
}  // namespace kelvara
