/*
 * Sets every value a program stores to its table default and names the record "Default".
 */
#include "shell/program_record.h"

#include "vst/audio_effect.h"

namespace kelvara {

ProgramRecord::ProgramRecord() {
  for (const ParameterRow& row : kParameters) {
    if (row.inProgram()) (*this)[row.index] = row.defaultValue;
  }
  vst::copyString(name, "Default", kNameSize);
}

}  // namespace kelvara
