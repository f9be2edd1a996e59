// A two-state button drawn from a strip of two frames: the upper one for
// value 0, the lower one for any other value. A click toggles 0 and 1.
#pragma once

#include "gui/ccontrol.h"

namespace VSTGUI {

class CMovieButton : public CControl {
 public:
  CMovieButton(const CRect& size, CControlListener* listener, std::int32_t tag,
               int heightOfOneImage, CBitmap* background, const CPoint& offset);

  int frameIndex() const { return value == 0.0f ? 0 : 1; }
  void draw(CDrawContext* context) override;
  bool onMouseDown(const CPoint& where, int buttons) override;

 private:
  int heightOfOneImage;
  CPoint offset;
};

}  // namespace VSTGUI
