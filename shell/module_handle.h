// The Windows module the VST 2.4 plug-in was loaded from (its HINSTANCE), as
// DllMain was last told it: where the editor's images are found among the
// module's resources. Defined in dll_main_win32.cpp.
#pragma once

namespace kelvara {

void* moduleHandle();

}  // namespace kelvara
