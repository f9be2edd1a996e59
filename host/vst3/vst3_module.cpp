/*
 * Finds a bundle's binary for this machine, loads it, calls the optional ModuleEntry and takes the
 * factory from GetPluginFactory. Each completed step is undone when a later one fails. The
 * destructor releases the factory references before ModuleExit runs.
 */
#include "host/vst3/vst3_module.h"

#include <sys/stat.h>
#include <sys/utsname.h>

#include "host/load_error.h"
#include "host/module.h"

namespace host {

namespace {

using EntryFunction = bool (*)(void*);
using ExitFunction = bool (*)();
using FactoryFunction = Steinberg::IPluginFactory* (*)();

bool isDirectory(const std::string& path) {
  struct stat status {};
  // A path that cannot be stat'ed counts as a file, so it is returned unchanged and fails at load.
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The binary, kept loaded after ModuleExit as hosts do; the error names the
// path as given.
std::unique_ptr<Module> loadBinary(const std::string& path, const std::string& binary) {
  try {
    return std::make_unique<Module>(binary, Module::OnDestruction::keepLoaded);
  } catch (const LoadError&) {
    throw LoadError("cannot load plug-in " + path + ": " + moduleError());
  }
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

Vst3Module::Vst3Module(const std::string& path)
    : binary_(vst3BinaryOf(path)), library_(loadBinary(path, binary_)) {
  auto entry = library_->symbol<EntryFunction>("ModuleEntry");
  auto getFactory = library_->symbol<FactoryFunction>("GetPluginFactory");
  if (getFactory == nullptr) {
    library_->unload();
    throw LoadError(path + " is not a VST3 module: it has no GetPluginFactory");
  }
  if (entry != nullptr && !entry(library_->handle())) {
    library_->unload();
    throw LoadError(path + ": ModuleEntry failed");
  }
  factory_ = getFactory();
  if (factory_ == nullptr) {
    // ModuleEntry has succeeded by this point, so ModuleExit is called before unloading.
    if (auto exit = library_->symbol<ExitFunction>("ModuleExit")) exit();
    library_->unload();
    throw LoadError(path + " gave no plug-in factory");
  }
  void* found = nullptr;
  // A successful query adds a reference, which the destructor releases.
  if (factory_->queryInterface(Steinberg::IPluginFactory2::iid, &found) == Steinberg::kResultOk) {
    factory2_ = static_cast<Steinberg::IPluginFactory2*>(found);
  }
}

Vst3Module::~Vst3Module() {
  if (factory2_ != nullptr) factory2_->release();
  factory_->release();
  if (auto exit = library_->symbol<ExitFunction>("ModuleExit")) exit();
}

}  // namespace host
