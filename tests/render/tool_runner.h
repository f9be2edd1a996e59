// Runs the built kelvara-render as a user would, capturing what it prints.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace render_test {

struct ToolRun {
  int exitCode = -1;  // -1 when the process did not exit normally
  int signal = 0;     // the signal that ended it, 0 when it exited
  std::string out;
  std::string err;
  // $? as a shell reports it: the exit code, or 128 + the signal.
  int shellStatus() const { return signal != 0 ? 128 + signal : exitCode; }
};

struct Identity {
  uid_t uid;
  gid_t gid;
};

struct RunLimits {
  long maxFileBytes = -1;  // RLIMIT_FSIZE for the tool; -1 leaves it alone
  bool stderrIsTerminal = false;
  std::vector<int> ignoredSignals;  // ignored from the start, as nohup does
  std::optional<Identity> as;       // run with these ids (and no extra groups); needs root
  // Called with the child's pid while it runs, before it is waited for.
  std::function<void(pid_t)> whileRunning;
};

ToolRun runTool(const std::vector<std::string>& args, const RunLimits& limits = {});
// Any program, found through PATH, under the same limits.
ToolRun runProgram(const std::string& program, const std::vector<std::string>& args,
                   const RunLimits& limits = {});

// An unprivileged identity ("nobody") for tests that must not run as root;
// nothing when the tests do not run as root or there is no such user.
std::optional<Identity> unprivilegedIdentityWhenRoot();

}  // namespace render_test
