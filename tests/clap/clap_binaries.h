// Kelvara.clap under test: the one beside the Kelvara.so under test (the
// build's own, or the editor-free pass's in headless/).
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/binaries_under_test.h"

namespace clap_test {

inline std::string clapPluginPath() {
  return (std::filesystem::path(support::pluginPath()).parent_path() / "Kelvara.clap").string();
}

}  // namespace clap_test
