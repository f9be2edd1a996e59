#include "render/plugin_path.h"

#include <unistd.h>

#include <climits>

namespace render {

std::string defaultPluginPath() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "Kelvara.so";
  std::string path(self, static_cast<std::size_t>(n));
  const auto slash = path.rfind('/');
  return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/Kelvara.so";
}

}  // namespace render
