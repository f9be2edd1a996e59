#include "host/clap/clap_module.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "host/load_error.h"

namespace host {
namespace {

// An entry's init and deinit run once per load of the module, not once per
// instance: count the instances of each loaded module.
std::mutex entryUsersMutex;
std::map<const clap::PluginEntry*, int> entryUsers;

std::string versionText(clap::Version v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision);
}

}  // namespace

ClapModule::ClapModule(const std::string& path) {
  // Like many hosts, the module stays loaded for the life of the process: the
  // graphics libraries a plug-in pulls in keep static tables that unloading
  // would leave looking like leaks.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    throw LoadError("cannot load plug-in " + path + ": " + (why ? why : "unknown error"));
  }
  entry_ = static_cast<const clap::PluginEntry*>(dlsym(handle, clap::kEntrySymbol));
  if (entry_ == nullptr) {
    throw LoadError(path + " is not a CLAP plug-in: it does not export clap_entry");
  }
  if (!clap::isCompatible(entry_->clapVersion)) {
    throw LoadError(path + " is built for CLAP " + versionText(entry_->clapVersion) +
                    ", which this host does not speak (it speaks " + versionText(clap::kVersion) +
                    ")");
  }
  {
    std::lock_guard lock(entryUsersMutex);
    int& users = entryUsers[entry_];
    if (users == 0 && !entry_->init(path.c_str())) {
      entryUsers.erase(entry_);
      throw LoadError(path + " refused to initialise");
    }
    ++users;
  }
  factory_ = static_cast<const clap::PluginFactory*>(entry_->getFactory(clap::kPluginFactoryId));
  if (factory_ == nullptr) {
    release();
    throw LoadError(path + " has no plug-in factory");
  }
}

ClapModule::~ClapModule() { release(); }

void ClapModule::release() {
  std::lock_guard lock(entryUsersMutex);
  if (entry_ == nullptr) return;
  if (--entryUsers[entry_] == 0) {
    entryUsers.erase(entry_);
    entry_->deinit();
  }
  entry_ = nullptr;
}

}  // namespace host
