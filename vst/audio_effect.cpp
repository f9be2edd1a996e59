/*
 * Connects the host's C-style AEffect record to the AudioEffect class. The constructor fills the
 * record with free functions that recover the object through the record's object pointer and
 * forward to virtual methods. dispatcher decodes each opcode into a virtual call; text answers go
 * through a zeroed TextAnswer scratch buffer and reach the host cut to that request's bound.
 * Editor requests reach the editor only when one is set, and effClose deletes the object, so the
 * host must not use the record afterwards.
 */
#include "vst/audio_effect.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vst {
namespace {

VstIntPtr dispatchEffect(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) {
  // fromAeffect relies on the object pointer the constructor set to this; every forwarding
  // function here depends on it.
  return AudioEffect::fromAeffect(e)->dispatcher(opcode, index, value, ptr, opt);
}

void processReplacingEffect(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
  AudioEffect::fromAeffect(e)->processReplacing(inputs, outputs, frames);
}

// VST 1 hosts may still call the accumulating process; the effect only
// replaces, which is what such a host gets.
void processAccumulatingEffect(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
  AudioEffect::fromAeffect(e)->processReplacing(inputs, outputs, frames);
}

void setParameterEffect(AEffect* e, VstInt32 index, float value) {
  AudioEffect::fromAeffect(e)->setParameter(index, value);
}

float getParameterEffect(AEffect* e, VstInt32 index) {
  return AudioEffect::fromAeffect(e)->getParameter(index);
}

}  // namespace

void copyString(char* dest, const char* source, std::size_t capacity) {
  // A null destination or zero capacity writes nothing; a null source gives an empty string.
  if (dest == nullptr || capacity == 0) return;
  // strnlen stops at capacity − 1, leaving room for the terminator: capacity 8 with "Frequency"
  // copies "Frequen" and puts '\0' at index 7.
  const std::size_t n = source ? strnlen(source, capacity - 1) : 0;
  std::memcpy(dest, source, n);
  dest[n] = '\0';
}

AudioEffect::AudioEffect(HostCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = dispatchEffect;
  cEffect.process = processAccumulatingEffect;
  cEffect.setParameter = setParameterEffect;
  cEffect.getParameter = getParameterEffect;
  cEffect.numPrograms = numPrograms;
  cEffect.numParams = numParams;
  // Defaults that a derived effect can change with setNumInputs and setNumOutputs while
  // constructing.
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.flags = effFlagsCanReplacing;
  cEffect.ioRatio = 1.0f;
  // Lets the forwarding functions find this object from the record the host passes back.
  cEffect.object = this;
  cEffect.uniqueID = fourCharCode('N', 'o', 'E', 'f');
  cEffect.version = 1;
  cEffect.processReplacing = processReplacingEffect;
}

// The destructor deletes whichever editor setEditor last received.
AudioEffect::~AudioEffect() { delete editor; }

void AudioEffect::setEditor(AEffEditor* newEditor) {
  editor = newEditor;
  // The has-editor flag follows the pointer, so passing null clears it.
  setFlag(effFlagsHasEditor, newEditor != nullptr);
}

void AudioEffect::setProgram(VstInt32 program) {
  // An index outside 0..numPrograms − 1 is ignored and the current program stays; with one program
  // only 0 is taken.
  if (program >= 0 && program < numPrograms) curProgram = program;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  setParameter(index, value);
  // The value is applied before the host hears of it, so a host reading it back during the
  // callback gets the new value.
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
  // Without a host callback every request answers 0.
  return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

VstInt32 AudioEffect::getMasterVersion() {
  VstInt32 version = static_cast<VstInt32>(callHost(audioMasterVersion));
  // A host answering 0 counts as version 1; with no host at all the result stays 0.
  return version == 0 && audioMaster ? 1 : version;
}

void AudioEffect::float2string(float value, char* text, std::size_t maxLen) {
  if (text == nullptr) return;
  // A float widens to double exactly and glibc prints a double's exact decimal
  // expansion, so cutting that text after six decimals truncates, never rounds.
  char exact[512];
  // 512 bytes hold even the largest float: 39 integer digits, a sign, a point and 40 decimals.
  std::snprintf(exact, sizeof exact, "%.40f", static_cast<double>(value));
  // Keeps the point and six digits after it: 0.1f prints as 0.1000000014901161193847656250… and
  // becomes 0.100000.
  if (char* point = std::strchr(exact, '.'); point != nullptr && std::strlen(point) > 7) {
    point[7] = '\0';
  }
  // maxLen counts characters, so the capacity passed on is maxLen + 1 to leave room for the
  // terminator.
  copyString(text, exact, maxLen + 1);
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effOpen: open(); return 0;
    case effClose:
      close();
      // The object deletes itself here, and the AEffect record goes with it because cEffect is a
      // member; nothing may touch this object after this line.
      delete this;
      return 1;
    case effSetProgram: setProgram(static_cast<VstInt32>(value)); return 0;
    case effGetProgram: return getProgram();
    case effSetProgramName:
      if (text) setProgramName(text);
      return 0;
    case effGetProgramName:
      if (text) {
        TextAnswer answer;
        getProgramName(answer.buffer());
        answer.deliver(text, kVstMaxProgNameLen);
      }
      return 0;
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName: {
      // An index the effect does not have leaves the host's buffer as it was.
      if (text == nullptr || index < 0 || index >= numParams) return 0;
      TextAnswer answer;
      if (opcode == effGetParamLabel) getParameterLabel(index, answer.buffer());
      if (opcode == effGetParamDisplay) getParameterDisplay(index, answer.buffer());
      if (opcode == effGetParamName) getParameterName(index, answer.buffer());
      // Names are bounded by kParamNameBytes, labels and displays by kParamTextBytes; an effect
      // that writes nothing still delivers an empty string from the zeroed scratch.
      answer.deliver(text, opcode == effGetParamName ? kParamNameBytes : kParamTextBytes);
      return 0;
    }
    case effSetSampleRate: setSampleRate(opt); return 0;
    case effSetBlockSize: setBlockSize(static_cast<VstInt32>(value)); return 0;
    case effMainsChanged:
      // A value of 0 suspends; any other value resumes.
      if (value == 0) {
        suspend();
      } else {
        resume();
      }
      return 0;
    case effEditGetRect:
      // Without an editor or a pointer the host gets 0 and its pointer is not written.
      if (editor && ptr) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
      return 0;
    case effEditOpen:
      if (editor) return editor->open(ptr) ? 1 : 0;
      return 0;
    case effEditClose:
      if (editor) editor->close();
      return 0;
    case effEditIdle:
      if (editor) editor->idle();
      return 0;
    case effIdentify: return fourCharCode('N', 'v', 'E', 'f');
    // A nonzero index asks for a preset rather than a bank; the answer is the chunk's byte size
    // from getChunk.
    case effGetChunk: return ptr ? getChunk(static_cast<void**>(ptr), index != 0) : 0;
    case effSetChunk: return ptr ? setChunk(ptr, static_cast<VstInt32>(value), index != 0) : 0;
    // Unknown opcodes answer 0, meaning not understood.
    default: return 0;
  }
}

}  // namespace vst
