/*
 * Runs a program in a forked child with stdout sent to a temporary file and stderr sent to another
 * file or to a pseudo-terminal. The child applies the RunLimits before exec. The parent first
 * calls whileRunning, then drains the terminal, waits for the child, reads both files into the
 * ToolRun, and deletes them.
 */
#include "tests/render/tool_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/binaries_under_test.h"

namespace render_test {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string temporaryFile() {
  char name[] = "/tmp/kelvara-render-test-XXXXXX";
  // mkstemp creates the file, which reserves its name; the child reopens it by name with O_TRUNC.
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  return name;
}

[[noreturn]] void execProgram(const std::string& program, const std::vector<std::string>& args,
                              const RunLimits& limits) {
  // Sets both the soft and hard limit, so a limit of 1000 makes writes past 1000 bytes fail.
  if (limits.maxFileBytes >= 0) {
    const rlimit limit{static_cast<rlim_t>(limits.maxFileBytes),
                       static_cast<rlim_t>(limits.maxFileBytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Without this the kernel kills the writer; ignored, its write fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
  }
  // Whatever this process was started with (a background job ignores SIGINT),
  // the program starts as from an interactive shell unless asked otherwise.
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  // An empty mask unblocks any signal that stayed blocked across the fork.
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig : limits.ignoredSignals) std::signal(sig, SIG_IGN);
  if (limits.as) {
    const Identity& id = *limits.as;
    // Groups and gid are dropped before uid, because once the uid is no longer root the process
    // cannot change them.
    if (setgroups(0, nullptr) != 0 || setresgid(id.gid, id.gid, id.gid) != 0 ||
        setresuid(id.uid, id.uid, id.uid) != 0) {
      // 126 when the identity cannot be taken and 127 when exec fails, the codes a shell reports
      // for these cases.
      _exit(126);
    }
  }
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  // execvp needs non-const char pointers, so it gets pointers into local copies that last until
  // exec.
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

void waitFor(pid_t pid, ToolRun& run) {
  int status = 0;
  // Retries only when interrupted by a signal.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& args, const RunLimits& limits) {
  return runProgram(support::renderPath(), args, limits);
}

ToolRun runProgram(const std::string& program, const std::vector<std::string>& args,
                   const RunLimits& limits) {
  ToolRun run;
  const std::string outPath = temporaryFile();
  const std::string errPath = temporaryFile();
  int terminal = -1;
  // In pty mode the parent gets the master side in terminal, and the child's stderr stays on the
  // slave side.
  pid_t pid = limits.stderrIsTerminal ? forkpty(&terminal, nullptr, nullptr, nullptr) : fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
    dup2(out, STDOUT_FILENO);
    if (!limits.stderrIsTerminal) {
      const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
      dup2(err, STDERR_FILENO);
    }
    execProgram(program, args, limits);
  }
  if (pid > 0) {
    // Runs before the terminal is drained or the child is waited for.
    if (limits.whileRunning) limits.whileRunning(pid);
    if (terminal >= 0) {
      // The terminal's output ends with EIO once the child has closed its side.
      char buffer[4096];
      ssize_t n;
      // Stops at end of file or at any error other than EINTR.
      while ((n = read(terminal, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) run.err.append(buffer, static_cast<std::size_t>(n));
      }
      close(terminal);
    }
    waitFor(pid, run);
  }
  run.out = slurp(outPath);
  // In pty mode err was already filled from the terminal.
  if (!limits.stderrIsTerminal) run.err = slurp(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return run;
}

std::optional<Identity> unprivilegedIdentityWhenRoot() {
  if (geteuid() != 0) return {};
  const passwd* user = getpwnam("nobody");
  // An account named nobody that has uid 0 is refused.
  if (user == nullptr || user->pw_uid == 0) return {};
  return Identity{user->pw_uid, user->pw_gid};
}

}  // namespace render_test
