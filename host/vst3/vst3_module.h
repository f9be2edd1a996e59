// A VST3 bundle's module loaded (host/module.h): the bundle's Linux binary,
// ModuleEntry before anything else and ModuleExit at the end, and the factory.
#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <memory>
#include <string>

#include "host/module.h"

namespace host {

class Vst3Module {
 public:
  // Loads the bundle at path (Kelvara.vst3, or the .so inside it) and enters
  // it; throws LoadError.
  explicit Vst3Module(const std::string& path);
  ~Vst3Module();  // releases the factory, exits and unloads the module
  Vst3Module(const Vst3Module&) = delete;
  Vst3Module& operator=(const Vst3Module&) = delete;

  Steinberg::IPluginFactory& factory() const { return *factory_; }
  // The factory's newer interfaces, or null where it has none.
  Steinberg::IPluginFactory2* factory2() const { return factory2_; }
  const std::string& binaryPath() const { return binary_; }

 private:
  std::string binary_;
  std::unique_ptr<Module> library_;
  Steinberg::IPluginFactory* factory_ = nullptr;
  Steinberg::IPluginFactory2* factory2_ = nullptr;
};

// The binary of a bundle: <bundle>/Contents/<machine>-linux/<name>.so; a path
// to a file is taken as it is.
std::string vst3BinaryOf(const std::string& path);

}  // namespace host
