// The library's entry points: the load hook that records where its resources
// are, and the exported function through which a host creates the effect.
#include "adelay.h"
#include "module.h"
#include "vst_abi.h"

extern const vst::Module kelvaraModule;

namespace {
// Runs when the host loads the library, before any entry point is called.
__attribute__((constructor)) void recordModule() { vst::hInstance = &kelvaraModule; }
}  // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(
    vst::HostCallback audioMaster) {
  if (audioMaster == nullptr) return nullptr;
  if (audioMaster(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  return kelvara::createEffectInstance(audioMaster);
}

// Older hosts look the entry point up under the name "main".
extern "C" __attribute__((visibility("default"))) vst::AEffect* vstMainAlias(
    vst::HostCallback audioMaster) __asm__("main");
extern "C" vst::AEffect* vstMainAlias(vst::HostCallback audioMaster) {
  return VSTPluginMain(audioMaster);
}
