// How every knob of the kit follows the mouse. One setting for the whole
// library, which the editor sets as its window opens; an atomic, so that
// another editor's thread may set it while knobs read it.
#pragma once

namespace VSTGUI {

enum CKnobMode {
  kCircularMode = 0,          // the value follows the pointer's angle around the knob
  kRelativeCircularMode = 1,  // the value moves with the change of that angle
  kLinearMode = 2,            // a straight drag up or to the right raises the value
};

void setKnobMode(int mode);
int getKnobMode();

}  // namespace VSTGUI
