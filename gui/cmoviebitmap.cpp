/*
 * Shows one frame of a vertical strip chosen by the value. setValue caps the value at 1.
 * frameIndex rounds to the nearest frame. draw shifts the offset down by that index times the
 * frame height.
 */
#include "gui/cmoviebitmap.h"

#include "gui/cbitmap.h"

namespace VSTGUI {

CMovieBitmap::CMovieBitmap(const CRect& size, CControlListener* listener, std::int32_t tag,
                           int subPixmaps, int heightOfOneImage, CBitmap* background,
                           const CPoint& offset)
    : CControl(size, listener, tag, background),
      subPixmaps(subPixmaps),
      heightOfOneImage(heightOfOneImage),
      offset(offset) {}

void CMovieBitmap::setValue(float newValue) { value = newValue > 1.0f ? 1.0f : newValue; }

int CMovieBitmap::frameIndex() const {
  // Zero, negative and NaN values, and a strip with no frames, give frame 0; the negated test also
  // catches NaN.
  if (subPixmaps < 1 || !(value > 0.0f)) return 0;
  // Example: 5 frames and value 0.6 give 0.6 * 4 + 0.5 = 2.9, so frame 2.
  const int index = static_cast<int>(value * static_cast<float>(subPixmaps - 1) + 0.5f);
  // Keeps the index inside the strip.
  return index < subPixmaps ? index : subPixmaps - 1;
}

void CMovieBitmap::draw(CDrawContext* context) {
  if (bitmap == nullptr) return;
  bitmap->draw(context, size, CPoint(offset.x, offset.y + frameIndex() * heightOfOneImage));
}

}  // namespace VSTGUI
