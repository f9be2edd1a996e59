// A stand-in plug-in for the tool's tests: passes its input through, except
// that every 1000th frame, counted from resume, comes out as NaN on the left
// and minus infinity on the right, as a misbehaving plug-in's would.
#include <cstring>
#include <limits>

#include "vst/vst_abi.h"

namespace {

constexpr long kEvery = 1000;

struct Passthrough {
  vst::AEffect effect{};
  long frame = 0;
};

vst::VstIntPtr dispatch(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr,
                        void* ptr, float) {
  auto* self = static_cast<Passthrough*>(effect->object);
  switch (opcode) {
    case vst::effClose: delete self; return 1;
    case vst::effMainsChanged: self->frame = 0; return 1;
    case vst::effGetEffectName:
    case vst::effGetProductString:
      std::strcpy(static_cast<char*>(ptr), "Non-finite passthrough");
      return 1;
    case vst::effGetVstVersion: return vst::kVstVersion;
    default: return 0;
  }
}

void processReplacing(vst::AEffect* effect, float** inputs, float** outputs, vst::VstInt32 frames) {
  auto* self = static_cast<Passthrough*>(effect->object);
  for (vst::VstInt32 i = 0; i < frames; ++i, ++self->frame) {
    const bool broken = self->frame % kEvery == 0;
    outputs[0][i] = broken ? std::numeric_limits<float>::quiet_NaN() : inputs[0][i];
    outputs[1][i] = broken ? -std::numeric_limits<float>::infinity() : inputs[1][i];
  }
}

void setParameter(vst::AEffect*, vst::VstInt32, float) {}
float getParameter(vst::AEffect*, vst::VstInt32) { return 0.0f; }

}  // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::HostCallback) {
  auto* self = new Passthrough;
  vst::AEffect& e = self->effect;
  e.magic = vst::kEffectMagic;
  e.dispatcher = dispatch;
  e.setParameter = setParameter;
  e.getParameter = getParameter;
  e.numPrograms = 0;
  e.numParams = 0;
  e.numInputs = 2;
  e.numOutputs = 2;
  e.flags = vst::effFlagsCanReplacing;
  e.object = self;
  e.uniqueID = vst::fourCharCode('K', 'n', 'f', 't');
  e.version = 1;
  e.processReplacing = processReplacing;
  return &e;
}
