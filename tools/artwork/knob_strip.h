#pragma once
// The knob strips: a dark ribbed knob lit from above, one frame per pointer position.

#include "tools/artwork/canvas.h"

namespace kelvara::artwork {

inline constexpr int knobFrameCount = 91;
inline constexpr double firstPointerDegrees = -135.0;  // clockwise from straight up
inline constexpr double pointerStepDegrees = 3.0;

// Radius of the knob body in a square frame of `frameSize` pixels.
double knobRadius(int frameSize);

// All frames stacked top to bottom, frame 0 first; transparent outside the knob.
Canvas paintKnobStrip(int frameSize);

}  // namespace kelvara::artwork
