// The editor as a VST3 host shows it: the view created by the controller,
// attached to a window of ours on a private Xvfb and driven by our run loop
// (the view's timer and its X connection's descriptor). It shows what
// kelvara-render --snapshot draws through the VST 2.4 plug-in, follows the
// host's values, and a drag comes back as begin, perform and end edits.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/vst3/vst3_plugin.h"
#include "parameters/parameter_index.h"
#include "tests/editor/xvfb_server.h"
#include "tests/render/snapshot_picture.h"
#include "tests/render/tool_runner.h"
#include "tests/support/binaries_under_test.h"
#include "tests/vst3/vst3_bundle.h"

// Last: Xlib's macros clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "tests/support/window_pixels.h"

namespace vst3_test {
namespace {

using editor_test::XvfbSuite;
using Edit = host::ComponentHandler::Edit;

constexpr int kWidth = 780;
constexpr int kHeight = 200;

// The picture kelvara-render --snapshot draws for these --set arguments,
// through the plug-in --plugin names (the VST 2.4 one by default).
cairo_surface_t* snapshot(const std::vector<std::string>& sets, const std::string& plugin = "") {
  return render_test::snapshotPicture(sets, plugin);
}

class Vst3View : public XvfbSuite {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!support::binariesHaveEditor()) GTEST_SKIP() << "built without an editor";
    setenv("DISPLAY", server->display().c_str(), 1);
    display = XOpenDisplay(server->display().c_str());
    ASSERT_NE(display, nullptr);
    parent =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    plugin = std::make_unique<host::Vst3Plugin>(bundlePath());
    ASSERT_TRUE(plugin->openEditor(parent, &width, &height));
    Window root, up, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, parent, &root, &up, &children, &count);
    if (count == 1) window = children[0];
    if (children) XFree(children);
    ASSERT_NE(window, 0u);
  }

  void TearDown() override {
    plugin.reset();
    if (display) {
      if (parent) XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
  }

  // Runs the host's loop until done() holds or a few seconds pass.
  bool runUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      plugin->runMainLoop(std::chrono::milliseconds(30));
      if (done()) return true;
    }
    return false;
  }

  long differingPixels(cairo_surface_t* picture) {
    return support::differingPixels(display, window, picture, 0, 0, kWidth, kHeight);
  }

  long settlesOn(cairo_surface_t* picture) {
    long differing = -1;
    runUntil([&] { return (differing = differingPixels(picture)) == 0; });
    return differing;
  }

  Display* display = nullptr;
  Window parent = 0;
  Window window = 0;
  int width = 0, height = 0;
  std::unique_ptr<host::Vst3Plugin> plugin;
};

TEST_F(Vst3View, EmbedsAtItsFixedSizeInTheRunLoopAndShowsTheSnapshot) {
  EXPECT_EQ(width, kWidth);
  EXPECT_EQ(height, kHeight);
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
  EXPECT_EQ(attributes.width, kWidth);
  EXPECT_EQ(attributes.height, kHeight);
  // The view idles through the host's loop: one timer, one descriptor.
  EXPECT_EQ(plugin->plugFrame().timerCount(), 1u);
  EXPECT_EQ(plugin->plugFrame().handlerCount(), 1u);

  cairo_surface_t* expected = snapshot({});
  EXPECT_EQ(settlesOn(expected), 0);
  cairo_surface_destroy(expected);
  EXPECT_TRUE(plugin->componentHandler().takeEdits().empty());

  plugin->closeEditor();
  EXPECT_EQ(plugin->plugFrame().timerCount(), 0u);
  EXPECT_EQ(plugin->plugFrame().handlerCount(), 0u);
}

TEST_F(Vst3View, IsNotResizable) {
  // The view is the host's to ask; ours answers through the plug-in.
  host::Vst3Plugin other(bundlePath());
  Steinberg::IPlugView* view = other.controller()->createView("editor");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->canResize(), Steinberg::kResultFalse);
  Steinberg::ViewRect bigger(0, 0, 1000, 400);
  EXPECT_EQ(view->checkSizeConstraint(&bigger), Steinberg::kResultOk);
  EXPECT_EQ(bigger.getWidth(), kWidth);
  EXPECT_EQ(bigger.getHeight(), kHeight);
  EXPECT_EQ(view->isPlatformTypeSupported(Steinberg::kPlatformTypeHWND), Steinberg::kResultFalse);
  EXPECT_EQ(other.controller()->createView("other"), nullptr);
  view->release();
}

// The effect has one editor window: a second view attaches once the first has
// let it go.
TEST_F(Vst3View, ASecondViewAttachesOnlyOnceTheFirstIsRemoved) {
  Steinberg::IPlugView* second = plugin->controller()->createView("editor");
  ASSERT_NE(second, nullptr);
  void* parentWindow = reinterpret_cast<void*>(parent);
  EXPECT_EQ(second->attached(parentWindow, Steinberg::kPlatformTypeX11EmbedWindowID),
            Steinberg::kResultFalse);
  plugin->closeEditor();
  EXPECT_EQ(second->attached(parentWindow, Steinberg::kPlatformTypeX11EmbedWindowID),
            Steinberg::kResultOk);
  EXPECT_EQ(second->removed(), Steinberg::kResultOk);
  second->release();
}

TEST_F(Vst3View, HostValuesMoveTheControls) {
  auto set = [&](const char* name, double value) {
    plugin->setParameterValue(plugin->findParameter(name), value);
  };
  set("Drive", 0.8);
  set("Boost", 1.0);
  set("HP Freq", 0.7);
  set("Mono", 1.0);
  cairo_surface_t* expected = snapshot({"Drive=0.8", "Boost=1", "HP Freq=0.7", "Mono=1"});
  EXPECT_EQ(settlesOn(expected), 0);
  cairo_surface_destroy(expected);
  EXPECT_TRUE(plugin->componentHandler().takeEdits().empty());
}

TEST_F(Vst3View, DragOnDriveIsBeginPerformEndAndReachesTheProcessor) {
  cairo_surface_t* before = snapshot({});
  ASSERT_EQ(settlesOn(before), 0);  // the window is up and drawn
  cairo_surface_destroy(before);
  XTestFakeMotionEvent(display, -1, 395, 120, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeMotionEvent(display, -1, 395, 100, CurrentTime);
  XTestFakeMotionEvent(display, -1, 395, 80, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  std::vector<Edit> edits;
  runUntil([&] {
    for (const Edit& e : plugin->componentHandler().takeEdits()) edits.push_back(e);
    return !edits.empty() && edits.back().kind == Edit::end;
  });

  // 200 pixels of drag span the whole range.
  const float halfway = 0.2f + 20.0f / 200.0f, end = 0.2f + 40.0f / 200.0f;
  const auto drive = static_cast<Steinberg::Vst::ParamID>(kelvara::kDrive);
  EXPECT_EQ(edits, (std::vector<Edit>{{Edit::begin, drive, 0.0},
                                      {Edit::perform, drive, halfway},
                                      {Edit::perform, drive, end},
                                      {Edit::end, drive, 0.0}}));
  EXPECT_EQ(plugin->parameterValue(plugin->findParameter("Drive")), end);
  cairo_surface_t* expected = snapshot({"Drive=" + std::to_string(end)});
  EXPECT_EQ(settlesOn(expected), 0);
  cairo_surface_destroy(expected);

  // The host forwards the edits to the processor with the next block.
  plugin->activate(44100.0, 16);
  StereoBlock block(16);
  plugin->process(block.in.data(), block.out.data(), 16);
  const auto state = plugin->saveState();
  ASSERT_TRUE(state.has_value());
  float stored = 0.0f;
  std::memcpy(&stored, state->data() + 12 + 4 * kelvara::kDrive, sizeof stored);
  EXPECT_EQ(stored, end);
}

// The lamp is read from the engine: dark after a fresh instance's silent block
// (the view shows the host's Volume, read at the same idle, and a dark lamp),
// lit once the output goes over full scale: the lamp (415, 55 to 455, 75)
// lights, nothing else changes.
TEST_F(Vst3View, ClipLampFollowsTheEngine) {
  cairo_surface_t* dark = snapshot({"Volume=1"});
  plugin->setParameterValue(plugin->findParameter("Volume"), 1.0);  // 8 times the gain
  plugin->activate(44100.0, 64);
  StereoBlock block(64);
  plugin->process(block.in.data(), block.out.data(), 64);
  EXPECT_EQ(settlesOn(dark), 0);

  for (std::size_t i = 0; i < 64; ++i) block.inL[i] = block.inR[i] = (i / 8) % 2 ? 0.9f : -0.9f;
  plugin->process(block.in.data(), block.out.data(), 64);
  long lampPixels = 0;
  EXPECT_TRUE(runUntil([&] {
    return (lampPixels = support::differingPixels(display, window, dark, 415, 55, 455, 75)) > 0;
  }));
  EXPECT_EQ(differingPixels(dark), lampPixels);
  cairo_surface_destroy(dark);
}

// kelvara-render --snapshot through the bundle draws what it draws through
// the VST 2.4 plug-in.
TEST_F(Vst3View, SnapshotThroughTheBundleEqualsTheVst2Snapshot) {
  cairo_surface_t* vst2 = snapshot({"Drive=0.6", "LP On=1", "Quality=0.9"});
  cairo_surface_t* vst3 = snapshot({"Drive=0.6", "LP On=1", "Quality=0.9"}, bundlePath());
  ASSERT_EQ(cairo_surface_status(vst2), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_surface_status(vst3), CAIRO_STATUS_SUCCESS);
  cairo_surface_flush(vst2);
  cairo_surface_flush(vst3);
  const int stride = cairo_image_surface_get_stride(vst2);
  ASSERT_EQ(cairo_image_surface_get_height(vst2), kHeight);
  ASSERT_EQ(stride, cairo_image_surface_get_stride(vst3));
  EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(vst2), cairo_image_surface_get_data(vst3),
                        static_cast<std::size_t>(stride) * kHeight),
            0);
  cairo_surface_destroy(vst2);
  cairo_surface_destroy(vst3);
}

}  // namespace
}  // namespace vst3_test
