// Requests of our own that travel through the dispatcher's vendor-specific
// opcode. Other hosts never send these codes, so they never reach anyone else.
#pragma once

#include "vst/vst_abi.h"

namespace kelvara {

// index = kRequestValueInUnits, value = parameter index, ptr = float* receiving
// the value in display units. Answers 1 when written.
inline constexpr vst::VstInt32 kRequestValueInUnits = vst::fourCharCode('K', 'v', 'U', 'n');

// index = kRequestSnapshot, ptr = const char* path of a PNG file to write with
// the editor as it looks for the current parameters. Answers 1 when written.
inline constexpr vst::VstInt32 kRequestSnapshot = vst::fourCharCode('K', 'v', 'S', 'n');

}  // namespace kelvara
