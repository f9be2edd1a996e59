// The module's exported functions, the only symbols it shows: the factory,
// and the entry and exit a Linux host calls around everything else.
#include <pluginterfaces/base/ipluginbase.h>

#include "vst3/factory.h"

extern "C" {

__attribute__((visibility("default"))) bool ModuleEntry(void*) { return true; }

__attribute__((visibility("default"))) bool ModuleExit() { return true; }

__attribute__((visibility("default"))) Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory() {
  return &kelvara::vst3::factory();
}
}
