// A CLAP module, loaded for the life of the process: its entry record
// initialised once however many instances use it, and its plug-in factory.
#pragma once

#include <string>

#include "clap/abi/entry.h"
#include "clap/abi/plugin_factory.h"

namespace host {

class ClapModule {
 public:
  // Loads path, checks its entry's version and initialises it; throws LoadError.
  explicit ClapModule(const std::string& path);
  ~ClapModule();  // de-initialises the entry when no other instance holds it
  ClapModule(const ClapModule&) = delete;
  ClapModule& operator=(const ClapModule&) = delete;

  const clap::PluginEntry& entry() const { return *entry_; }
  const clap::PluginFactory& factory() const { return *factory_; }

 private:
  void release();

  const clap::PluginEntry* entry_ = nullptr;
  const clap::PluginFactory* factory_ = nullptr;
};

// A CLAP version as "1.2.0".
std::string versionText(clap::Version version);

}  // namespace host
