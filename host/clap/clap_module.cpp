#include "host/clap/clap_module.h"

#include <map>
#include <mutex>

#include "host/load_error.h"
#include "host/module.h"

namespace host {
namespace {

// An entry's init and deinit run once per load of the module, not once per
// instance: count the instances of each loaded module.
std::mutex entryUsersMutex;
std::map<const clap::PluginEntry*, int> entryUsers;

}  // namespace

std::string versionText(clap::Version v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.revision);
}

ClapModule::ClapModule(const std::string& path) {
  // Like many hosts, the module stays loaded for the life of the process.
  const Module module(path, Module::OnDestruction::keepLoaded);
  entry_ = module.symbol<const clap::PluginEntry*>(clap::kEntrySymbol);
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
