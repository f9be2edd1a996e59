// Mouse buttons and modifier keys held during a mouse event, as bit flags.
#pragma once

namespace VSTGUI {

enum CButton : int {
  kLButton = 1 << 0,
  kMButton = 1 << 1,
  kRButton = 1 << 2,
  kShift = 1 << 3,
  kControl = 1 << 4,
  kAlt = 1 << 5,
};

}  // namespace VSTGUI
