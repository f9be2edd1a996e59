#include "tests/render/tool_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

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
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  return name;
}

[[noreturn]] void execTool(const std::vector<std::string>& args, const RunLimits& limits) {
  if (limits.maxFileBytes >= 0) {
    const rlimit limit{static_cast<rlim_t>(limits.maxFileBytes),
                       static_cast<rlim_t>(limits.maxFileBytes)};
    setrlimit(RLIMIT_FSIZE, &limit);
    // Without this the kernel kills the writer; ignored, its write fails with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
  }
  std::vector<char*> argv;
  std::string program = KELVARA_RENDER_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = args;
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

int exitCodeOf(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ToolRun runTool(const std::vector<std::string>& args, const RunLimits& limits) {
  ToolRun run;
  const std::string outPath = temporaryFile();
  const std::string errPath = temporaryFile();
  int terminal = -1;
  pid_t pid = limits.stderrIsTerminal ? forkpty(&terminal, nullptr, nullptr, nullptr) : fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
    dup2(out, STDOUT_FILENO);
    if (!limits.stderrIsTerminal) {
      const int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
      dup2(err, STDERR_FILENO);
    }
    execTool(args, limits);
  }
  if (pid > 0) {
    if (terminal >= 0) {
      // The terminal's output ends with EIO once the child has closed its side.
      char buffer[4096];
      ssize_t n;
      while ((n = read(terminal, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) run.err.append(buffer, static_cast<std::size_t>(n));
      }
      close(terminal);
    }
    run.exitCode = exitCodeOf(pid);
  }
  run.out = slurp(outPath);
  if (!limits.stderrIsTerminal) run.err = slurp(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return run;
}

}  // namespace render_test
