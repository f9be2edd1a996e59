// A passive picture chosen from a strip of frames by the value, rounded to
// the nearest frame; values are kept at most 1. It ignores the mouse.
#pragma once

#include "gui/ccontrol.h"

namespace VSTGUI {

class CMovieBitmap : public CControl {
 public:
  CMovieBitmap(const CRect& size, CControlListener* listener, std::int32_t tag, int subPixmaps,
               int heightOfOneImage, CBitmap* background, const CPoint& offset);

  void setValue(float newValue) override;
  int frameIndex() const;
  void draw(CDrawContext* context) override;

 private:
  int subPixmaps;
  int heightOfOneImage;
  CPoint offset;
};

}  // namespace VSTGUI
