#pragma once
// The window background: a brushed-metal panel with screws, three outlined sections and lettering.

#include "tools/artwork/canvas.h"

namespace kelvara::artwork {

// Opaque, panelWidth by panelHeight.
Canvas paintBackground();

}  // namespace kelvara::artwork
