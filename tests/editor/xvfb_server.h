// A private X server for one test program: Xvfb on a display number it
// chooses itself, stopped when the object goes.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

namespace editor_test {

class XvfbServer {
 public:
  // Whether an Xvfb binary is on the PATH.
  static bool available();
  // Starts one and waits until it answers; null when it did not come up.
  static std::unique_ptr<XvfbServer> start();
  ~XvfbServer();

  const std::string& display() const { return name; }

 private:
  XvfbServer(pid_t pid, std::string name) : pid(pid), name(std::move(name)) {}
  pid_t pid;
  std::string name;
};

}  // namespace editor_test
