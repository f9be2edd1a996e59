#include "host/vst3/vst3_module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>

#include "host/load_error.h"

namespace host {

namespace {

using EntryFunction = bool (*)(void*);
using ExitFunction = bool (*)();
using FactoryFunction = Steinberg::IPluginFactory* (*)();

bool isDirectory(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::string vst3BinaryOf(const std::string& path) {
  std::string bundle = path;
  while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
  if (!isDirectory(bundle)) return bundle;
  utsname machine{};
  uname(&machine);
  const std::string name = bundle.substr(bundle.find_last_of('/') + 1);
  const std::string stem = name.substr(0, name.rfind(".vst3"));
  return bundle + "/Contents/" + machine.machine + "-linux/" + stem + ".so";
}

Vst3Module::Vst3Module(const std::string& path) : binary_(vst3BinaryOf(path)) {
  library_ = dlopen(binary_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library_ == nullptr) {
    const char* why = dlerror();
    throw LoadError("cannot load plug-in " + path + ": " + (why ? why : "dlopen failed"));
  }
  auto entry = reinterpret_cast<EntryFunction>(dlsym(library_, "ModuleEntry"));
  auto getFactory = reinterpret_cast<FactoryFunction>(dlsym(library_, "GetPluginFactory"));
  if (getFactory == nullptr) {
    dlclose(library_);
    throw LoadError(path + " is not a VST3 module: it has no GetPluginFactory");
  }
  if (entry != nullptr && !entry(library_)) {
    dlclose(library_);
    throw LoadError(path + ": ModuleEntry failed");
  }
  factory_ = getFactory();
  if (factory_ == nullptr) {
    if (auto exit = reinterpret_cast<ExitFunction>(dlsym(library_, "ModuleExit"))) exit();
    dlclose(library_);
    throw LoadError(path + " gave no plug-in factory");
  }
  void* found = nullptr;
  if (factory_->queryInterface(Steinberg::IPluginFactory2::iid, &found) == Steinberg::kResultOk) {
    factory2_ = static_cast<Steinberg::IPluginFactory2*>(found);
  }
}

Vst3Module::~Vst3Module() {
  if (factory2_ != nullptr) factory2_->release();
  factory_->release();
  if (auto exit = reinterpret_cast<ExitFunction>(dlsym(library_, "ModuleExit"))) exit();
  // Kept loaded, as hosts do: graphics libraries it pulled in keep tables
  // for the life of the process.
}

}  // namespace host
