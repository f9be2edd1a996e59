/*
 * Keeps one opened module: a failed open becomes a LoadError with the system's reason, and
 * destruction closes the module only under the unload policy.
 */
#include "host/module.h"

#include "host/load_error.h"

namespace host {

Module::Module(const std::string& path, OnDestruction onDestruction)
    : handle_(openModule(path)), onDestruction_(onDestruction) {
  if (handle_ == nullptr) {
    const std::string why = moduleError();
    throw LoadError("cannot load plug-in " + path + ": " + (why.empty() ? "unknown error" : why));
  }
}

Module::~Module() {
  if (onDestruction_ == OnDestruction::unload) unload();
}

void Module::unload() {
  if (handle_ != nullptr) closeModule(handle_);
  handle_ = nullptr;
}

}  // namespace host
