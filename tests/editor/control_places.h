// Where the editor's layout puts a control, for the tests that click, drag or
// read pixels there.
#pragma once

#include "editor/editor_layout.h"

namespace editor_test {

// The knob, key or lamp of index; an empty rectangle if there is none.
constexpr kelvara::layout::Rect placeOf(kelvara::ParameterIndex index) {
  for (const kelvara::layout::ControlPlace& c : kelvara::layout::kKnobs) {
    if (c.index == index) return c.rect;
  }
  for (const kelvara::layout::ControlPlace& c : kelvara::layout::kKeys) {
    if (c.index == index) return c.rect;
  }
  return {};
}

struct Pixel {
  int x, y;
};

// The pixel in the middle of the control of index.
constexpr Pixel centreOf(kelvara::ParameterIndex index) {
  const kelvara::layout::Rect r = placeOf(index);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

}  // namespace editor_test
