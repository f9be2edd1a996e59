#include "shell/program_record.h"

#include "vst/audio_effect.h"

namespace kelvara {

ProgramRecord::ProgramRecord() { vst::copyString(name, "Default", kNameSize); }

}  // namespace kelvara
