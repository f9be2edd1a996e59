// Base of everything a frame shows: a rectangle that draws itself and may
// answer mouse input. The frame owns its views and deletes them.
#pragma once

#include "gui/cbuttons.h"
#include "gui/crect.h"

namespace VSTGUI {

class CDrawContext;
class CFrame;

class CView {
 public:
  explicit CView(const CRect& size) : size(size) {}
  virtual ~CView() = default;
  CView(const CView&) = delete;
  CView& operator=(const CView&) = delete;

  virtual void draw(CDrawContext* context) { (void)context; }

  // Whether what the view would draw now differs from what it drew last.
  virtual bool isDirty() const { return false; }
  // Records that the view's current state is on screen.
  virtual void setDrawn() {}

  // Mouse input, in frame coordinates. onMouseDown returns true when the view
  // follows the gesture: it then gets the moves, and the release or a cancel.
  virtual bool onMouseDown(const CPoint& where, int buttons) {
    (void)where, (void)buttons;
    return false;
  }
  virtual void onMouseMoved(const CPoint& where, int buttons) { (void)where, (void)buttons; }
  virtual void onMouseUp(const CPoint& where, int buttons) { (void)where, (void)buttons; }
  // The gesture ends without a release (the window goes away).
  virtual void onMouseCancel() {}
  // Wheel turned by steps (positive away from the user); true when used.
  virtual bool onWheel(const CPoint& where, float steps, int buttons) {
    (void)where, (void)steps, (void)buttons;
    return false;
  }

  const CRect& getViewSize() const { return size; }
  void setTransparency(bool state) { transparent = state; }
  bool getTransparency() const { return transparent; }

  CFrame* getFrame() const { return frame; }
  void setFrame(CFrame* owner) { frame = owner; }

 protected:
  CRect size;
  bool transparent = false;
  CFrame* frame = nullptr;
};

}  // namespace VSTGUI
