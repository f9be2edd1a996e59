// A private X server for one test program: Xvfb on a display number it
// chooses itself, stopped when the object goes.
#pragma once

#include <gtest/gtest.h>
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

// A suite whose tests share one private X server, started before the first
// test and stopped after the last.
class XvfbSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (XvfbServer::available()) server = XvfbServer::start().release();
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  // Skips the test without Xvfb and fails it when the server did not start;
  // a derived SetUp returns when IsSkipped() or HasFatalFailure().
  void SetUp() override {
    if (!XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NE(server, nullptr) << "Xvfb did not start";
  }

  static inline XvfbServer* server = nullptr;
};

}  // namespace editor_test
