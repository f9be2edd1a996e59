// The one symbol a CLAP module exports: a constant record (not a function)
// named clap_entry, through which the host reaches the module's factories.
#pragma once

#include <cstddef>

#include "clap/abi/version.h"

namespace clap {

struct PluginEntry {
  Version clapVersion;
  // Called once after loading, with the module's own path; false refuses.
  bool (*init)(const char* pluginPath);
  // Called once before unloading; undoes init.
  void (*deinit)();
  // The factory named by id (e.g. kPluginFactoryId), or null.
  const void* (*getFactory)(const char* factoryId);
};

inline constexpr char kEntrySymbol[] = "clap_entry";

static_assert(offsetof(PluginEntry, init) == 16);
static_assert(offsetof(PluginEntry, getFactory) == 32);
static_assert(sizeof(PluginEntry) == 40);

}  // namespace clap
