// A plug-in's binary loaded into the process: a shared object on Linux, a DLL
// on Windows. The few calls below are all a host needs of the system's
// loader; module_posix.cpp and module_win32.cpp make them.
#pragma once

#include <string>

namespace host {

// The system's own calls, one file per platform. A path is UTF-8 text.
using ModuleHandle = void*;
// Loads the module with its dependencies resolved now; null on failure.
ModuleHandle openModule(const std::string& path);
// The address of an exported function or object; null if there is none.
void* findSymbol(ModuleHandle module, const char* name);
void closeModule(ModuleHandle module);
// Why the last openModule on this thread failed, as the system says it.
std::string moduleError();
// Marks a module that something else loaded (lilv, say) never to be
// unloaded; does nothing if it is not loaded.
void pinLoadedModule(const std::string& path);

// One loaded module, which the host either unloads with the object or keeps
// for the life of the process, as many hosts do: graphics libraries a
// plug-in pulls in keep static tables that unloading would leave looking
// like leaks.
class Module {
 public:
  enum class OnDestruction { unload, keepLoaded };

  // Loads path; throws LoadError ("cannot load plug-in PATH: why").
  Module(const std::string& path, OnDestruction onDestruction);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  ModuleHandle handle() const { return handle_; }
  // The exported symbol as a function or object pointer; null if absent.
  template <typename Pointer>
  Pointer symbol(const char* name) const {
    return reinterpret_cast<Pointer>(findSymbol(handle_, name));
  }
  // Unloads now, whatever the destruction policy: for a module that turned
  // out not to be a plug-in of the kind asked for.
  void unload();

 private:
  ModuleHandle handle_;
  OnDestruction onDestruction_;
};

}  // namespace host
