// The Windows loader's call into Kelvara.dll: the module handle is recorded
// whatever the reason of the call, so that it is known before the host's
// first call to the entry point, and on whichever thread the host calls from.
#include <windows.h>

#include <atomic>

#include "shell/module_handle.h"

namespace kelvara {
namespace {

std::atomic<HINSTANCE> instance{nullptr};

}  // namespace

void* moduleHandle() { return instance.load(); }

}  // namespace kelvara

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)reason;
  (void)reserved;
  kelvara::instance = module;
  return TRUE;
}
