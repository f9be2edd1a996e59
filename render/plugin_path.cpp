/*
 * Picks the plug-in used when --plugin is not given. It looks beside the executable, in the
 * install prefix's lib/vst and in ~/.vst, in that order. The first one that exists wins; if none
 * exists, the path beside the executable is returned.
 */
#include "render/plugin_path.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

namespace render {
namespace {

// The folder this executable is in; empty when the system does not say.
std::string executableFolder() {
  char self[PATH_MAX];
  // readlink adds no terminating zero, so the string below is built from the length n.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  const std::string path(self, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string defaultPluginPath() {
  const std::string folder = executableFolder();
  if (folder.empty()) return "Kelvara.so";
  // For a folder such as /usr/bin this gives /usr.
  const std::string prefix = folder.substr(0, folder.rfind('/'));
  std::vector<std::string> places = {folder + "/Kelvara.so", prefix + "/lib/vst/Kelvara.so"};
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    places.push_back(std::string(home) + "/.vst/Kelvara.so");
  }
  for (const std::string& place : places) {
    if (access(place.c_str(), F_OK) == 0) return place;
  }
  return places.front();
}

}  // namespace render
