// Base of an effect's editor window, as the dispatcher's editor requests see it.
#pragma once

#include "vst/vst_abi.h"

namespace vst {

class AudioEffect;

class AEffEditor {
 public:
  explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
  virtual ~AEffEditor() = default;
  AEffEditor(const AEffEditor&) = delete;
  AEffEditor& operator=(const AEffEditor&) = delete;

  // Hands the host the window's size; true when *rect was set.
  virtual bool getRect(ERect** rect) {
    *rect = nullptr;
    return false;
  }
  // Opens the window as a child of the host's window (an X11 Window id on Linux).
  virtual bool open(void* parentWindow) {
    systemWindow = parentWindow;
    return true;
  }
  virtual void close() { systemWindow = nullptr; }
  virtual void idle() {}
  virtual bool isOpen() const { return systemWindow != nullptr; }

  // A parameter of the effect changed. The effect calls this on whatever
  // thread the change came from: host automation, the editor, a program.
  virtual void setParameter(VstInt32 index, float value) {
    (void)index;
    (void)value;
  }

  AudioEffect* getEffect() const { return effect; }

 protected:
  AudioEffect* effect;
  void* systemWindow = nullptr;
};

}  // namespace vst
