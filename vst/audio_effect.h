// Base class of a VST 2.4 effect: owns the AEffect record the host holds,
// turns the host's dispatcher requests into virtual operations and keeps the
// state every effect shares (sample rate, block size, current program, editor).
#pragma once

#include <cstddef>

#include "vst/aeffeditor.h"
#include "vst/relaxed.h"
#include "vst/vst_abi.h"

namespace vst {

class AudioEffect {
 public:
  AudioEffect(HostCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  virtual ~AudioEffect();
  AudioEffect(const AudioEffect&) = delete;
  AudioEffect& operator=(const AudioEffect&) = delete;

  AEffect* getAeffect() { return &cEffect; }
  static AudioEffect* fromAeffect(AEffect* e) { return static_cast<AudioEffect*>(e->object); }

  // Every request of the host passes here.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                               float opt);

  // Audio.
  virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;

  // Parameters.
  virtual void setParameter(VstInt32 index, float value) {
    (void)index;
    (void)value;
  }
  virtual float getParameter(VstInt32 index) {
    (void)index;
    return 0.0f;
  }
  // Sets the parameter, then tells the host so it can record automation.
  virtual void setParameterAutomated(VstInt32 index, float value);
  virtual bool canParameterBeAutomated(VstInt32 index) {
    (void)index;
    return true;
  }
  virtual void getParameterLabel(VstInt32 index, char* label) { (void)index, (void)label; }
  virtual void getParameterDisplay(VstInt32 index, char* text) { (void)index, (void)text; }
  virtual void getParameterName(VstInt32 index, char* text) { (void)index, (void)text; }

  // Programs. setProgram only records the index, within the program count.
  virtual VstInt32 getProgram() { return curProgram; }
  virtual void setProgram(VstInt32 program);
  virtual void setProgramName(char* name) { (void)name; }
  virtual void getProgramName(char* name) { *name = '\0'; }
  virtual VstInt32 getChunk(void** data, bool isPreset) {
    (void)data, (void)isPreset;
    return 0;
  }
  virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) {
    (void)data, (void)byteSize, (void)isPreset;
    return 0;
  }

  // Life cycle; none does any work in the base.
  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setSampleRate(float rate) { sampleRate = rate; }
  virtual void setBlockSize(VstInt32 size) { blockSize = size; }

  // Requests an effect may answer beyond the standard ones; 0 means not understood.
  virtual VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    (void)index, (void)value, (void)ptr, (void)opt;
    return 0;
  }

  // Setters used while constructing.
  void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
  void setNumInputs(VstInt32 n) { cEffect.numInputs = n; }
  void setNumOutputs(VstInt32 n) { cEffect.numOutputs = n; }
  void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }
  void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
  void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
  // Takes ownership of the editor and announces it to the host.
  void setEditor(AEffEditor* newEditor);

  AEffEditor* getEditor() const { return editor; }
  float getSampleRate() const { return sampleRate; }
  VstInt32 getBlockSize() const { return blockSize; }
  VstInt32 getMasterVersion();
  VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);

  // Writes value with six truncated decimals, cut to maxLen characters.
  static void float2string(float value, char* text, std::size_t maxLen);

 protected:
  void setFlag(VstInt32 flag, bool state) {
    cEffect.flags = state ? (cEffect.flags | flag) : (cEffect.flags & ~flag);
  }

  HostCallback audioMaster;
  AEffEditor* editor = nullptr;
  Relaxed<float> sampleRate{44100.0f};
  Relaxed<VstInt32> blockSize{1024};
  VstInt32 numPrograms;
  VstInt32 numParams;
  Relaxed<VstInt32> curProgram{0};
  AEffect cEffect{};
};

// Copies text into a buffer of capacity bytes, always terminated. Reads at most
// capacity - 1 bytes of source, so an unterminated source is cut, not overread.
void copyString(char* dest, const char* source, std::size_t capacity);

// Every text the host asks for is written here first, then copied to the host's
// buffer within that request's bound: whatever an effect writes, nothing lands
// past the bound, and the host always gets a terminated text.
class TextAnswer {
 public:
  char* buffer() { return scratch_; }
  // Copies the answer into the host's buffer of capacity bytes.
  void deliver(char* host, std::size_t capacity) const { copyString(host, scratch_, capacity); }

 private:
  char scratch_[256] = {};
};

}  // namespace vst
