/*
 * Holds one reference on the background bitmap for the control's lifetime. Tracks whether the
 * current value has been drawn by comparing raw bits. Forwards gesture begin and end to the owning
 * frame, and value changes to the listener.
 */
#include "gui/ccontrol.h"

#include <cstring>

#include "gui/cbitmap.h"
#include "gui/cframe.h"

namespace VSTGUI {
namespace {
// Bitwise, so that a NaN value counts as drawn once it has been.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

CControl::CControl(const CRect& size, CControlListener* listener, std::int32_t tag,
                   CBitmap* background)
    : CView(size), listener(listener), tag(tag), bitmap(background) {
  if (bitmap != nullptr) bitmap->remember();
}

CControl::~CControl() {
  if (bitmap != nullptr) bitmap->forget();
}

bool CControl::isDirty() const { return !drawnOnce || !sameBits(value, drawnValue); }

void CControl::setDrawn() {
  drawnOnce = true;
  drawnValue = value;
}

void CControl::beginEdit() {
  // A control not yet added to a frame drops its gesture brackets.
  if (frame != nullptr) frame->beginEdit(tag);
}

void CControl::endEdit() {
  if (frame != nullptr) frame->endEdit(tag);
}

void CControl::changeValue(float v) {
  // Repeating the current value reaches neither setValue nor the listener. setValue is virtual, so
  // a subclass's clamp applies.
  if (sameBits(v, value)) return;
  setValue(v);
  if (listener != nullptr) listener->valueChanged(nullptr, this);
}

bool CControl::modifierClickTaken(int buttons) {
  return listener != nullptr && listener->controlModifierClicked(nullptr, this, buttons) != 0;
}

}  // namespace VSTGUI
