// A view with a value from 0 to 1 that reports user changes to its listener
// and brackets each gesture with the frame's edit begin and end.
#pragma once

#include <cstdint>

#include "gui/cview.h"

namespace VSTGUI {

class CBitmap;
class CControl;

class CControlListener {
 public:
  // A user gesture changed control's value. context is null: nothing draws here.
  virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
  // Called with every mouse press before the control acts; nonzero swallows the press.
  virtual long controlModifierClicked(CDrawContext* context, CControl* control, long buttons) {
    (void)context, (void)control, (void)buttons;
    return 0;
  }

 protected:
  ~CControlListener() = default;
};

class CControl : public CView {
 public:
  // Holds one reference on bitmap (which may be null) while it exists.
  CControl(const CRect& size, CControlListener* listener, std::int32_t tag,
           CBitmap* background = nullptr);
  ~CControl() override;

  // Only stores the value; it is drawn at the frame's next idle.
  virtual void setValue(float newValue) { value = newValue; }
  float getValue() const { return value; }
  void setDefaultValue(float v) { defaultValue = v; }
  float getDefaultValue() const { return defaultValue; }
  std::int32_t getTag() const { return tag; }
  CControlListener* getListener() const { return listener; }
  CBitmap* getBackground() const { return bitmap; }

  bool isDirty() const override;
  void setDrawn() override;

 protected:
  // Gesture plumbing for the subclasses.
  void beginEdit();
  void endEdit();
  // Stores v and tells the listener, if v differs from the value.
  void changeValue(float v);
  // True when the listener swallowed the press.
  bool modifierClickTaken(int buttons);

  CControlListener* listener;
  std::int32_t tag;
  float value = 0.0f;
  float defaultValue = 0.5f;
  CBitmap* bitmap;

 private:
  bool drawnOnce = false;
  float drawnValue = 0.0f;
};

}  // namespace VSTGUI
