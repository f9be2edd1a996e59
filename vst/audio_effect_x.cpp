/*
 * Routes the VST 2 extension opcodes to AudioEffectX's virtual hooks and hands every other opcode
 * to the AudioEffect dispatcher. Text requests go through answerText, so a hook that returns false
 * leaves the host's buffer untouched and the host gets 0. The three host helpers below are thin
 * calls to callHost.
 */
#include "vst/audio_effect_x.h"

namespace vst {
namespace {

// A text request that may be refused: the host's buffer is written only when
// the effect answers, and then within capacity.
template <typename Ask>
VstIntPtr answerText(char* host, std::size_t capacity, Ask ask) {
  // A null buffer gets 0 before the hook is even asked.
  if (host == nullptr) return 0;
  TextAnswer answer;
  // A refusing hook ends here, so a false return never writes to the host's buffer.
  if (!ask(answer.buffer())) return 0;
  answer.deliver(host, capacity);
  return 1;
}

}  // namespace

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    case effCanBeAutomated: return canParameterBeAutomated(index) ? 1 : 0;
    case effGetProgramNameIndexed:
      return answerText(text, kVstMaxProgNameLen, [&](char* t) {
        // The program comes in index and the category in value, so the two arguments swap places
        // on the way to the hook.
        return getProgramNameIndexed(static_cast<VstInt32>(value), index, t);
      });
    case effGetPlugCategory: return getPlugCategory();
    case effGetEffectName:
      return answerText(text, kVstMaxEffectNameLen, [&](char* t) { return getEffectName(t); });
    case effGetVendorString:
      return answerText(text, kVstMaxVendorStrLen, [&](char* t) { return getVendorString(t); });
    case effGetProductString:
      return answerText(text, kVstMaxProductStrLen, [&](char* t) { return getProductString(t); });
    case effGetVendorVersion: return getVendorVersion();
    case effVendorSpecific: return vendorSpecific(index, value, ptr, opt);
    // A null query string answers 0 without calling canDo.
    case effCanDo: return text ? canDo(text) : 0;
    case effGetTailSize: return getGetTailSize();
    case effGetVstVersion: return getVstVersion();
    // Opcodes not listed here, such as effOpen or effEditGetRect, fall through to the base class.
    default: return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}

VstInt32 AudioEffectX::getCurrentProcessLevel() {
  return static_cast<VstInt32>(callHost(audioMasterGetCurrentProcessLevel));
}

// True only when the host answers with a nonzero value; both calls pass the parameter index as the
// host call's index.
bool AudioEffectX::beginEdit(VstInt32 index) { return callHost(audioMasterBeginEdit, index) != 0; }

bool AudioEffectX::endEdit(VstInt32 index) { return callHost(audioMasterEndEdit, index) != 0; }

}  // namespace vst
