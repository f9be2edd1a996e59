// The exported function through which a host creates the effect.
#include "shell/adelay.h"
#include "vst/vst_abi.h"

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
