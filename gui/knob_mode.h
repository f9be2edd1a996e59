// How every knob of the kit follows the mouse. One setting for the whole
// library, set on the user-interface thread when an editor opens its window,
// and read there by the knobs. Atomic, so that any thread may set it safely;
// nothing on the audio path does.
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
