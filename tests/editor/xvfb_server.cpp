/*
 * Runs a private Xvfb for the editor tests. available looks for an executable Xvfb on PATH; start
 * spawns it with -displayfd, so the server chooses a free display and writes its number down a
 * pipe. It then reads that number for up to 20 seconds and retries XOpenDisplay until the server
 * answers. The destructor sends SIGTERM and reaps the process.
 */
#include "tests/editor/xvfb_server.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace editor_test {

bool XvfbServer::available() {
  const char* path = std::getenv("PATH");
  // Without PATH, /usr/bin and /bin are searched.
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (!dir.empty() && access((dir + "/Xvfb").c_str(), X_OK) == 0) return true;
  }
  return false;
}

std::unique_ptr<XvfbServer> XvfbServer::start() {
  // Xvfb picks a free display itself and writes its number to this pipe.
  int fds[2];
  if (pipe(fds) != 0) return nullptr;
  // Xvfb inherits only the write end; closing that end here after the spawn lets a dead server
  // show up as end of file.
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  const std::string fdText = std::to_string(fds[1]);
  // -noreset: the server would otherwise restart, refusing connections for a
  // moment, each time its last client goes.
  std::vector<std::string> args = {"Xvfb",        "-displayfd", fdText, "-screen", "0",
                                   "1024x768x24", "-nolisten",  "tcp",  "-noreset"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    return nullptr;
  }
  // The object exists before the number is read, so every early return below still stops and reaps
  // the process.
  std::unique_ptr<XvfbServer> server(new XvfbServer(pid, ""));

  std::string number;
  pollfd waiting{fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline && poll(&waiting, 1, 200) >= 0) {
    if ((waiting.revents & (POLLIN | POLLHUP)) == 0) continue;
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) return nullptr;
  server->name = ":" + number;

  // Up to 100 tries 50 ms apart, about five seconds.
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (Display* d = XOpenDisplay(server->name.c_str())) {
      XCloseDisplay(d);
      return server;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return nullptr;
}

XvfbServer::~XvfbServer() {
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

}  // namespace editor_test
