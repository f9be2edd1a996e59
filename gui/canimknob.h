// A knob drawn from a vertical strip of frames, one per position.
#pragma once

#include "gui/ccontrol.h"

namespace VSTGUI {

class CAnimKnob : public CControl {
 public:
  CAnimKnob(const CRect& size, CControlListener* listener, std::int32_t tag, int subPixmaps,
            int heightOfOneImage, CBitmap* background, const CPoint& offset);

  // The strip frame for the current value: floor(value * (frames - 1)),
  // 0 below 0 (and for NaN), the last frame above 1.
  int frameIndex() const;

  void draw(CDrawContext* context) override;

  bool onMouseDown(const CPoint& where, int buttons) override;
  void onMouseMoved(const CPoint& where, int buttons) override;
  void onMouseUp(const CPoint& where, int buttons) override;
  void onMouseCancel() override;
  bool onWheel(const CPoint& where, float steps, int buttons) override;

  // Drag distance, in pixels, that spans the whole range in linear mode.
  static constexpr float kLinearRange = 200.0f;
  static constexpr float kLinearFineRange = 300.0f;  // with Shift
  static constexpr float kWheelStep = 0.1f;
  static constexpr float kWheelFineStep = 0.01f;  // with Shift

 private:
  float valueForAngle(const CPoint& where) const;

  int subPixmaps;
  int heightOfOneImage;
  CPoint offset;

  bool dragging = false;
  CPoint dragOrigin;
  CPoint dragLast;
  float dragOriginValue = 0.0f;
  bool dragFine = false;
};

}  // namespace VSTGUI
