/*
 * CAnimKnob draws one frame of a vertical film strip chosen by its value, and turns presses,
 * drags, wheel steps and control-clicks into value changes wrapped in beginEdit and endEdit. The
 * shared knob mode decides what a drag means: linear travel, turning relative to the last
 * position, or pointing at an absolute angle. onMouseDown sets the drag state, and onMouseMoved,
 * onMouseUp and onMouseCancel do nothing without it. A begun drag always ends its edit at mouse up
 * or cancel.
 */
#include "gui/canimknob.h"

#include <algorithm>
#include <cmath>

#include "gui/cbitmap.h"
#include "gui/knob_mode.h"

namespace VSTGUI {
namespace {
// The knob's travel, in degrees from straight up: -135 (value 0) to +135 (value 1).
constexpr double kSweepDegrees = 270.0;
constexpr double kPi = 3.14159265358979323846;

float clampUnit(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, std::int32_t tag,
                     int subPixmaps, int heightOfOneImage, CBitmap* background,
                     const CPoint& offset)
    : CControl(size, listener, tag, background),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage),
      offset(offset) {}

int CAnimKnob::frameIndex() const {
  // A value of 0 or below, or NaN, shows the first frame. With 10 frames, 0.5 shows frame int(0.5
  // × 9) = 4.
  if (subPixmaps < 1 || !(value > 0.0f)) return 0;
  if (value >= 1.0f) return subPixmaps - 1;
  return static_cast<int>(value * static_cast<float>(subPixmaps - 1));
}

void CAnimKnob::draw(CDrawContext* context) {
  if (bitmap == nullptr) return;
  // Frames are stacked downward, so the source point moves one image height per frame.
  bitmap->draw(context, size, CPoint(offset.x, offset.y + frameIndex() * heightOfOneImage));
}

float CAnimKnob::valueForAngle(const CPoint& where) const {
  const double cx = (size.left + size.right) / 2.0;
  const double cy = (size.top + size.bottom) / 2.0;
  // Measured clockwise from straight up, since y grows downward. A point level with the centre and
  // to its right gives 90°, so (90 + 135) / 270 ≈ 0.83. Points below the centre fall outside 0..1,
  // which callers clamp.
  const double degrees = std::atan2(where.x - cx, cy - where.y) * 180.0 / kPi;
  return static_cast<float>((degrees + kSweepDegrees / 2.0) / kSweepDegrees);
}

bool CAnimKnob::onMouseDown(const CPoint& where, int buttons) {
  if ((buttons & kLButton) == 0 || modifierClickTaken(buttons)) return false;
  // Control-click restores the default as one whole gesture and starts no drag.
  if (buttons & kControl) {
    beginEdit();
    changeValue(defaultValue);
    endEdit();
    return false;
  }
  beginEdit();
  dragging = true;
  dragOrigin = where;
  dragLast = where;
  dragOriginValue = value;
  dragFine = (buttons & kShift) != 0;
  // In absolute circular mode, pressing jumps straight to the angle under the pointer.
  if (getKnobMode() == kCircularMode) changeValue(clampUnit(valueForAngle(where)));
  return true;
}

void CAnimKnob::onMouseMoved(const CPoint& where, int buttons) {
  if (!dragging) return;
  const int mode = getKnobMode();
  if (mode == kLinearMode) {
    // Shift pressed or released mid-drag changes the scale from here on, without a jump.
    const bool fine = (buttons & kShift) != 0;
    if (fine != dragFine) {
      dragFine = fine;
      dragOrigin = dragLast;
      dragOriginValue = value;
    }
    dragLast = where;
    // Right and up both raise the value. For example, 20 px right plus 10 px up gives 30 px of
    // travel, divided by the range.
    const float travel = static_cast<float>((where.x - dragOrigin.x) - (where.y - dragOrigin.y));
    const float range = fine ? kLinearFineRange : kLinearRange;
    changeValue(clampUnit(dragOriginValue + travel / range));
  } else if (mode == kRelativeCircularMode) {
    float turn = valueForAngle(where) - valueForAngle(dragOrigin);
    // Crossing straight down wraps the angle; take the short way round.
    const float fullTurn = static_cast<float>(360.0 / kSweepDegrees);
    // A full turn is 360/270 ≈ 1.33 in value, so a jump of 1.2 becomes -0.13.
    if (turn > fullTurn / 2) turn -= fullTurn;
    if (turn < -fullTurn / 2) turn += fullTurn;
    // The origin moves with each event, so turning back at a clamped end responds at once.
    dragOrigin = where;
    dragOriginValue = clampUnit(value + turn);
    changeValue(dragOriginValue);
  } else {
    changeValue(clampUnit(valueForAngle(where)));
  }
}

void CAnimKnob::onMouseUp(const CPoint& where, int buttons) {
  if (!dragging) return;
  // The release point is applied before the gesture ends.
  onMouseMoved(where, buttons);
  dragging = false;
  endEdit();
}

void CAnimKnob::onMouseCancel() {
  if (!dragging) return;
  dragging = false;
  endEdit();
}

bool CAnimKnob::onWheel(const CPoint& where, float steps, int buttons) {
  (void)where;
  // The wheel is swallowed during a drag.
  if (dragging) return true;
  const float step = (buttons & kShift) ? kWheelFineStep : kWheelStep;
  const float target = clampUnit(value + steps * step);
  // At either end of the range, a wheel step sends no gesture.
  if (target != value) {
    beginEdit();
    changeValue(target);
    endEdit();
  }
  return true;
}

}  // namespace VSTGUI
