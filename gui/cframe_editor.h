// What a frame needs from the editor that owns it: the start and end of each
// user gesture on a control, by the control's tag.
#pragma once

#include <cstdint>

namespace VSTGUI {

class CFrameEditor {
 public:
  virtual void beginEdit(std::int32_t tag) = 0;
  virtual void endEdit(std::int32_t tag) = 0;

 protected:
  ~CFrameEditor() = default;
};

}  // namespace VSTGUI
