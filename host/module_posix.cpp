// The module calls over the dynamic linker.
#include <dlfcn.h>

#include "host/module.h"

namespace host {
namespace {

// dlerror() forgets its text once read: what openModule saw, for moduleError.
thread_local std::string lastError;

}  // namespace

ModuleHandle openModule(const std::string& path) {
  // Local symbols: a plug-in's own copies of common names (a second Kelvara
  // format, a library built in) never bind to another module's.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    lastError = why != nullptr ? why : "";
  }
  return handle;
}

void* findSymbol(ModuleHandle module, const char* name) {
  return module != nullptr ? dlsym(module, name) : nullptr;
}

void closeModule(ModuleHandle module) {
  if (module != nullptr) dlclose(module);
}

std::string moduleError() { return lastError; }

void pinLoadedModule(const std::string& path) {
  if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
}

}  // namespace host
