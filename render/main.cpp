// kelvara-render: runs the Kelvara plug-in, loaded as a host loads it.
#include <cstring>
#include <iostream>
#include <string>

#include "info.h"
#include "plugin_host.h"
#include "plugin_path.h"

namespace {

void usage(std::ostream& out) {
  out << "usage: kelvara-render --info [--plugin PATH]\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string pluginPath = render::defaultPluginPath();
  bool info = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--info") {
      info = true;
    } else if (arg == "--plugin" && i + 1 < argc) {
      pluginPath = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      usage(std::cout);
      return 0;
    } else {
      std::cerr << "kelvara-render: unknown argument '" << arg << "'\n";
      usage(std::cerr);
      return 2;
    }
  }
  if (!info) {
    usage(std::cerr);
    return 2;
  }
  try {
    host::Plugin plugin(pluginPath);
    render::printInfo(plugin, std::cout);
  } catch (const host::LoadError& e) {
    std::cerr << "kelvara-render: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
