// What kelvara-render gives back for a bypassed Kelvara: the plug-in passes
// its input late by exactly the latency it reports, which the tool
// compensates, so output frame n is input frame n again. The engine adds its
// ±1e-20 anti-denormal offset to every input sample in double before the
// float store; a file format coarser than float adds its own rounding.
#pragma once

#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>

#include "tests/render/sound_files.h"

namespace render_test {

// Empty when every frame of out's channel is in's at the same frame: exactly
// in ± 1e-20 rounded to float (or in itself: the silence before a fresh
// instance's first input), or within tolerance where one is given. Otherwise
// the first frame that is not.
inline std::string firstFrameNotBypassed(const Sound& in, const Sound& out, int inChannel = 0,
                                         int outChannel = 0, float tolerance = 0.0f) {
  if (out.frames() != in.frames()) return "lengths differ";
  for (std::size_t n = 0; n < out.frames(); ++n) {
    const double x = in.at(n, inChannel);
    const float y = out.at(n, outChannel);
    const bool same = tolerance > 0.0f ? std::fabs(y - x) <= tolerance
                                       : y == x || y == static_cast<float>(x + 1e-20) ||
                                             y == static_cast<float>(x - 1e-20);
    if (!same) {
      std::ostringstream where;
      where.precision(9);
      where << "frame " << n << ", output channel " << outChannel << ": " << y << " for input "
            << x;
      return where.str();
    }
  }
  return "";
}

}  // namespace render_test
