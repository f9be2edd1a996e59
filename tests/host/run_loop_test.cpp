// The main thread's run loop that the CLAP and VST3 hosts share: timers at
// their period until removed, and sources (a pipe here, an event on Windows)
// reported ready, to whichever handler is still registered.
#include "host/run_loop.h"

#include <gtest/gtest.h>

#include <map>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

using std::chrono::milliseconds;

// A source that is ready to read from the start.
class ReadySource {
 public:
#ifdef _WIN32
  ReadySource() : event_(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}
  ~ReadySource() { CloseHandle(event_); }
  host::RunLoop::Source source() const { return reinterpret_cast<host::RunLoop::Source>(event_); }

 private:
  HANDLE event_;
#else
  ReadySource() {
    EXPECT_EQ(pipe(fds_), 0);
    EXPECT_EQ(write(fds_[1], "x", 1), 1);
  }
  ~ReadySource() {
    close(fds_[0]);
    close(fds_[1]);
  }
  host::RunLoop::Source source() const { return fds_[0]; }

 private:
  int fds_[2] = {-1, -1};
#endif
};

TEST(RunLoop, TimersComeDueByTheirPeriodUntilRemoved) {
  host::RunLoop loop;
  const host::RunLoop::TimerId fast = loop.addTimer(milliseconds(5));
  const host::RunLoop::TimerId slow = loop.addTimer(milliseconds(60));
  const host::RunLoop::TimerId removed = loop.addTimer(milliseconds(5));
  EXPECT_NE(fast, slow);
  EXPECT_TRUE(loop.removeTimer(removed));
  EXPECT_FALSE(loop.removeTimer(removed));
  EXPECT_EQ(loop.timerCount(), 2u);

  std::map<host::RunLoop::TimerId, int> calls;
  int wakeUps = 0;
  host::RunLoop::Handlers handlers;
  handlers.timer = [&](host::RunLoop::TimerId id) { ++calls[id]; };
  handlers.afterWake = [&] { ++wakeUps; };
  loop.runUntil(host::RunLoop::Clock::now() + milliseconds(100), handlers);
  // A loaded machine delays timers; it never makes them come early.
  EXPECT_GE(calls[fast], 3);
  EXPECT_LE(calls[fast], 20);
  EXPECT_LE(calls[slow], 1);
  EXPECT_EQ(calls.count(removed), 0u);
  EXPECT_GE(wakeUps, calls[fast]);

  // A timer removed by its own handler is not called again.
  calls.clear();
  handlers.timer = [&](host::RunLoop::TimerId id) {
    ++calls[id];
    loop.removeTimer(id);
  };
  loop.runUntil(host::RunLoop::Clock::now() + milliseconds(80), handlers);
  EXPECT_EQ(calls[fast], 1);
  EXPECT_EQ(calls[slow], 1);
  EXPECT_EQ(loop.timerCount(), 0u);
}

TEST(RunLoop, AReadySourceIsReportedUntilItsHandlerRemovesIt) {
  ReadySource ready;
  host::RunLoop loop;
  ASSERT_TRUE(loop.addSource(ready.source(), host::RunLoop::readable));
  EXPECT_FALSE(loop.addSource(ready.source(), host::RunLoop::readable));
  EXPECT_FALSE(loop.addSource(-1, host::RunLoop::readable));
  EXPECT_EQ(loop.sourceCount(), 1u);

  // Still ready, so reported at every wake-up: the loop does not sleep on it.
  int calls = 0;
  host::RunLoop::Handlers handlers;
  handlers.source = [&](host::RunLoop::Source source, std::uint32_t readiness) {
    EXPECT_EQ(source, ready.source());
    EXPECT_TRUE(readiness & host::RunLoop::readable);
    ++calls;
  };
  const auto start = host::RunLoop::Clock::now();
  loop.runUntil(start + milliseconds(30), handlers);
  EXPECT_GE(calls, 2);

  calls = 0;
  handlers.source = [&](host::RunLoop::Source source, std::uint32_t) {
    ++calls;
    loop.removeSource(source);
  };
  loop.runUntil(host::RunLoop::Clock::now() + milliseconds(30), handlers);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(loop.sourceCount(), 0u);
  EXPECT_FALSE(loop.removeSource(ready.source()));
}

}  // namespace
