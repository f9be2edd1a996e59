// A host callback that answers only its version: enough to construct an effect
// in the test's own process.
#pragma once

#include "vst/vst_abi.h"

namespace support {

inline vst::VstIntPtr quietHost(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr,
                                void*, float) {
  return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

}  // namespace support
