/*
 * A two-frame toggle: draw picks the frame from frameIndex, and a left press flips the value
 * between 0 and 1, bracketed as a single gesture.
 */
#include "gui/cmoviebutton.h"

#include "gui/cbitmap.h"

namespace VSTGUI {

CMovieButton::CMovieButton(const CRect& size, CControlListener* listener, std::int32_t tag,
                           int heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background),
      heightOfOneImage(heightOfOneImage),
      offset(offset) {}

void CMovieButton::draw(CDrawContext* context) {
  if (bitmap == nullptr) return;
  bitmap->draw(context, size, CPoint(offset.x, offset.y + frameIndex() * heightOfOneImage));
}

bool CMovieButton::onMouseDown(const CPoint& where, int buttons) {
  (void)where;
  // Only the left button acts, and the listener may take the press first.
  if ((buttons & kLButton) == 0 || modifierClickTaken(buttons)) return false;
  beginEdit();
  // Any nonzero value, such as 0.4, goes to 0.
  changeValue(value == 0.0f ? 1.0f : 0.0f);
  endEdit();
  // The whole gesture ends within the press, so the frame never tracks this view.
  return false;
}

}  // namespace VSTGUI
