// The editor of Kelvara.clap as a CLAP host embeds it, on a private Xvfb:
// created through clap.gui in a window of the host's, idled only by the
// host's timer and the descriptor it watches. It shows what
// kelvara-render --snapshot draws, follows the host's values and the
// engine's clip lamp, and a drag (XTest) goes out as gesture begin, values
// and gesture end.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/clap/clap_plugin.h"
#include "parameters/parameter_index.h"
#include "tests/clap/clap_binaries.h"
#include "tests/editor/xvfb_server.h"
#include "tests/render/snapshot_picture.h"
#include "tests/render/tool_runner.h"

// Last: Xlib's macros clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tests/support/window_pixels.h"

namespace clap_test {
namespace {

using editor_test::XvfbSuite;
using Sent = host::ClapPlugin::SentEvent;

constexpr int kWidth = 780;
constexpr int kHeight = 200;

class ClapEditor : public XvfbSuite {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    setenv("DISPLAY", server->display().c_str(), 1);
    display = XOpenDisplay(server->display().c_str());
    ASSERT_NE(display, nullptr);
    parent =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    plugin = std::make_unique<host::ClapPlugin>(clapPluginPath());
    ASSERT_TRUE(plugin->openEditor(parent, &width, &height));
    Window root, up, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) && count == 1) {
      window = children[0];
    }
    if (children) XFree(children);
    ASSERT_NE(window, 0u) << "no editor window inside the host's";
  }

  void TearDown() override {
    plugin.reset();
    if (display) {
      if (parent) XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
  }

  // Runs the host's main loop until done() holds or a few seconds pass.
  bool runUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      plugin->runMainLoop(std::chrono::milliseconds(20));
      if (done()) return true;
    }
    return false;
  }

  // The picture kelvara-render --snapshot draws for these --set arguments.
  cairo_surface_t* snapshot(const std::vector<std::string>& sets) {
    return render_test::snapshotPicture(sets);
  }

  // Pixels of the editor's window that differ from picture within the
  // rectangle (all of it by default); -1 when either cannot be read.
  long differingPixels(cairo_surface_t* picture, int left = 0, int top = 0, int right = kWidth,
                       int bottom = kHeight) {
    return support::differingPixels(display, window, picture, left, top, right, bottom);
  }

  long settlesOn(cairo_surface_t* picture) {
    long differing = -1;
    runUntil([&] { return (differing = differingPixels(picture)) == 0; });
    return differing;
  }

  Display* display = nullptr;
  Window parent = 0;
  Window window = 0;
  std::unique_ptr<host::ClapPlugin> plugin;
  std::uint32_t width = 0, height = 0;
};

TEST_F(ClapEditor, EmbedsAtItsSizeDrivenByTheHostsTimerAndDescriptor) {
  EXPECT_EQ(width, static_cast<std::uint32_t>(kWidth));
  EXPECT_EQ(height, static_cast<std::uint32_t>(kHeight));
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
  EXPECT_EQ(attributes.width, kWidth);
  EXPECT_EQ(attributes.height, kHeight);
  const auto* gui = plugin->extension<clap::PluginGui>(clap::kExtGui);
  EXPECT_FALSE(gui->canResize(plugin->plugin()));
  clap::GuiResizeHints hints{true, true, true, 1, 1};
  ASSERT_TRUE(gui->getResizeHints(plugin->plugin(), &hints));
  EXPECT_FALSE(hints.canResizeHorizontally || hints.canResizeVertically);
  EXPECT_FALSE(gui->isApiSupported(plugin->plugin(), clap::kWindowApiX11, true));
  EXPECT_FALSE(gui->setSize(plugin->plugin(), 800, 200));
  EXPECT_EQ(plugin->host().mainLoop().timerCount(), 1u);
  EXPECT_EQ(plugin->host().mainLoop().sourceCount(), 1u);

  cairo_surface_t* expected = snapshot({});
  EXPECT_EQ(settlesOn(expected), 0);
  cairo_surface_destroy(expected);
  EXPECT_TRUE(plugin->sentEvents().empty());

  plugin->closeEditor();
  EXPECT_EQ(plugin->host().mainLoop().timerCount(), 0u);
  EXPECT_EQ(plugin->host().mainLoop().sourceCount(), 0u);
}

TEST_F(ClapEditor, HostValuesMoveTheControls) {
  plugin->setParameterValue(plugin->findParameter("Drive"), 0.8);
  plugin->setParameterValue(plugin->findParameter("Boost"), 1.0);
  plugin->setParameterValue(plugin->findParameter("HP Freq"), 0.7);
  plugin->setParameterValue(plugin->findParameter("Mono"), 0.5);
  cairo_surface_t* expected = snapshot({"Drive=0.8", "Boost=1", "HP Freq=0.7", "Mono=0.5"});
  EXPECT_EQ(settlesOn(expected), 0);
  cairo_surface_destroy(expected);
  EXPECT_TRUE(plugin->sentEvents().empty()) << "the host's own values are not sent back";
}

// The lamp follows the engine: dark after a fresh instance's silent block (the
// editor shows the host's Volume, read at the same idle, and a dark lamp),
// lit once the output goes over full scale: the lamp (415, 55 to 455, 75)
// lights, nothing else changes.
TEST_F(ClapEditor, ClipLampFollowsTheEngine) {
  cairo_surface_t* dark = snapshot({"Volume=1"});
  plugin->setParameterValue(plugin->findParameter("Volume"), 1.0);  // 8 times the gain
  plugin->activate(44100.0, 64);
  std::vector<float> l(64, 0.0f), r(64, 0.0f);
  float* io[] = {l.data(), r.data()};
  ASSERT_EQ(plugin->processBlock(io, io, 64), clap::kProcessContinue);
  EXPECT_EQ(settlesOn(dark), 0);

  for (std::size_t i = 0; i < l.size(); ++i) l[i] = r[i] = (i / 8) % 2 ? 0.9f : -0.9f;
  ASSERT_EQ(plugin->processBlock(io, io, 64), clap::kProcessContinue);
  long lampPixels = 0;
  EXPECT_TRUE(runUntil([&] { return (lampPixels = differingPixels(dark, 415, 55, 455, 75)) > 0; }));
  EXPECT_EQ(differingPixels(dark), lampPixels);
  cairo_surface_destroy(dark);
  plugin->deactivate();
}

TEST_F(ClapEditor, DragOnDriveSendsGestureBeginValuesAndEnd) {
  cairo_surface_t* before = snapshot({});
  ASSERT_EQ(settlesOn(before), 0);  // the window is up and drawn
  cairo_surface_destroy(before);
  XTestFakeMotionEvent(display, -1, 395, 120, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeMotionEvent(display, -1, 395, 100, CurrentTime);
  XTestFakeMotionEvent(display, -1, 395, 80, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  runUntil([&] {
    const auto sent = plugin->sentEvents();
    return !sent.empty() && sent.back().type == clap::kEventParamGestureEnd;
  });

  // 200 pixels of drag span the whole range.
  const float halfway = 0.2f + 20.0f / 200.0f, end = 0.2f + 40.0f / 200.0f;
  const clap::Id drive = kelvara::kDrive;
  EXPECT_EQ(plugin->sentEvents(), (std::vector<Sent>{{clap::kEventParamGestureBegin, drive, 0.0},
                                                     {clap::kEventParamValue, drive, halfway},
                                                     {clap::kEventParamValue, drive, end},
                                                     {clap::kEventParamGestureEnd, drive, 0.0}}));
  EXPECT_EQ(plugin->parameterValue(plugin->findParameter("Drive")), static_cast<double>(end));
  cairo_surface_t* expected = snapshot({"Drive=" + std::to_string(end)});
  EXPECT_EQ(settlesOn(expected), 0);
  cairo_surface_destroy(expected);
}

// As a host runs it: blocks on an audio thread of their own while the main
// thread idles the editor. The drag's events go out with the blocks, and the
// engine plays the dragged value.
TEST_F(ClapEditor, DragWhileTheAudioThreadProcesses) {
  cairo_surface_t* before = snapshot({});
  ASSERT_EQ(settlesOn(before), 0);
  cairo_surface_destroy(before);
  plugin->activate(44100.0, 64);
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    std::vector<float> l(64, 0.0f), r(64, 0.0f);
    float* io[] = {l.data(), r.data()};
    while (!stop.load()) {
      plugin->processBlock(io, io, 64);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  XTestFakeMotionEvent(display, -1, 395, 120, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeMotionEvent(display, -1, 395, 60, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  const bool ended = runUntil([&] {
    const auto sent = plugin->sentEvents();
    return !sent.empty() && sent.back().type == clap::kEventParamGestureEnd;
  });
  stop = true;
  audio.join();
  plugin->deactivate();
  ASSERT_TRUE(ended);
  const float end = 0.2f + 60.0f / 200.0f;
  const clap::Id drive = kelvara::kDrive;
  EXPECT_EQ(plugin->sentEvents(), (std::vector<Sent>{{clap::kEventParamGestureBegin, drive, 0.0},
                                                     {clap::kEventParamValue, drive, end},
                                                     {clap::kEventParamGestureEnd, drive, 0.0}}));
  EXPECT_EQ(plugin->parameterValue(plugin->findParameter("Drive")), static_cast<double>(end));
}

}  // namespace
}  // namespace clap_test
