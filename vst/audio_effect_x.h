// The VST 2 extensions of the effect base: identity strings, category, render
// state queries and edit gestures towards the host.
#pragma once

#include "vst/audio_effect.h"

namespace vst {

class AudioEffectX : public AudioEffect {
 public:
  using AudioEffect::AudioEffect;

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt) override;

  virtual bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
    (void)category, (void)index, (void)text;
    return false;
  }
  virtual bool getEffectName(char* name) {
    (void)name;
    return false;
  }
  virtual bool getVendorString(char* text) {
    (void)text;
    return false;
  }
  virtual bool getProductString(char* text) {
    (void)text;
    return false;
  }
  virtual VstInt32 getVendorVersion() { return 0; }
  virtual VstInt32 canDo(char* text) {
    (void)text;
    return 0;
  }
  virtual VstInt32 getPlugCategory() { return kPlugCategUnknown; }
  virtual VstInt32 getGetTailSize() { return 0; }
  virtual VstInt32 getVstVersion() { return kVstVersion; }

  // What the host is doing with our output: kVstProcessLevel...; 0 without a host.
  VstInt32 getCurrentProcessLevel();
  // Start and end of a user gesture on a parameter, told to the host.
  bool beginEdit(VstInt32 index);
  bool endEdit(VstInt32 index);
};

}  // namespace vst
