// The plug-in and the command-line tool a test drives: the build's own
// (KELVARA_PLUGIN_PATH, KELVARA_RENDER_PATH), unless the environment names
// others. The editor-free pass runs the same test programs on the build's
// editor-free binaries by setting KELVARA_TEST_PLUGIN, KELVARA_TEST_RENDER and
// KELVARA_TEST_EDITOR=0.
#pragma once

#include <cstdlib>
#include <string>

namespace support {

inline std::string fromEnvironmentOr(const char* name, const char* builtIn) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : builtIn;
}

inline std::string pluginPath() {
  return fromEnvironmentOr("KELVARA_TEST_PLUGIN", KELVARA_PLUGIN_PATH);
}

inline std::string renderPath() {
  return fromEnvironmentOr("KELVARA_TEST_RENDER", KELVARA_RENDER_PATH);
}

// Whether the binaries under test come with the editor.
inline bool binariesHaveEditor() {
  return fromEnvironmentOr("KELVARA_TEST_EDITOR", KELVARA_BUILT_WITH_EDITOR ? "1" : "0") != "0";
}

}  // namespace support
