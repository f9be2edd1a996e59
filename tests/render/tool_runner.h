// Runs the built kelvara-render as a user would, capturing what it prints.
#pragma once

#include <string>
#include <vector>

namespace render_test {

struct ToolRun {
  int exitCode = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

struct RunLimits {
  long maxFileBytes = -1;   // RLIMIT_FSIZE for the tool; -1 leaves it alone
  bool stderrIsTerminal = false;
};

ToolRun runTool(const std::vector<std::string>& args, const RunLimits& limits = {});

}  // namespace render_test
