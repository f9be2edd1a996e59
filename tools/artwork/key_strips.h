#pragma once
// The two-frame keys and the clip lamp: upper frame off, lower frame on.

#include <vector>

#include "tools/artwork/canvas.h"

namespace kelvara::artwork {

inline constexpr int keyFrameHeight = 20;

struct KeyStrip {
  int imageId;
  Canvas canvas;  // width by 2 * keyFrameHeight
};

// Strips 131 to 140 in id order.
std::vector<KeyStrip> paintKeyStrips();

}  // namespace kelvara::artwork
