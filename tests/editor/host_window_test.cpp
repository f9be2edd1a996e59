// The editor as a host meets it through Kelvara.so: its rectangle, a real
// X11 window inside the host's (on a private Xvfb) that shows what the
// off-screen render shows and answers real mouse input, and hosts or
// displays that misbehave.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/vst2/plugin_host.h"
#include "parameters/parameter_index.h"
#include "shell/vendor_requests.h"
#include "tests/editor/control_places.h"
#include "tests/editor/xvfb_server.h"
#include "tests/support/binaries_under_test.h"
#include "tests/support/pixels.h"

// Last: Xlib defines macros (None, Bool, Status) that clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using editor_test::centreOf;
using editor_test::XvfbSuite;
using host::HostEvent;

namespace {

// The editor rectangle the plug-in must report; every window size, XGetImage and pixel loop below
// uses these bounds.
constexpr int kWidth = 780;
constexpr int kHeight = 200;

// These build the exact records a gesture should produce; begin and end carry 0.0f, so comparing
// whole vectors also checks their values.
HostEvent begin(int index) { return {vst::audioMasterBeginEdit, index, 0.0f}; }
HostEvent automate(int index, float v) { return {vst::audioMasterAutomate, index, v}; }
HostEvent end(int index) { return {vst::audioMasterEndEdit, index, 0.0f}; }

// A file name of this process's own, as test programs run side by side.
std::string temporaryPng(const char* stem) {
  // The pid suffix keeps test programs that share one temporary directory from writing over each
  // other's picture.
  return ::testing::TempDir() + stem + "_" + std::to_string(getpid()) + ".png";
}

// Sets an environment variable for a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name(name) {
    // Remembers a value that was set so the destructor can put it back; a variable that was unset
    // is removed again rather than left set.
    if (const char* old = std::getenv(name)) saved = old, hadValue = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (hadValue) {
      setenv(name, saved.c_str(), 1);
    } else {
      unsetenv(name);
    }
  }

 private:
  // Kept as a pointer, not a copy; every caller here passes a string literal.
  const char* name;
  std::string saved;
  bool hadValue = false;
};

// One 512-sample block of a sine with amplitude 0.5 on both inputs; the left output lets a test
// check that audio still flows after an editor mishap.
std::vector<float> processSomething(host::Plugin& plugin) {
  std::vector<float> in(512), outL(512), outR(512);
  for (std::size_t i = 0; i < in.size(); ++i)
    in[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
  float* inputs[] = {in.data(), in.data()};
  float* outputs[] = {outL.data(), outR.data()};
  plugin.processReplacing(inputs, outputs, 512);
  return outL;
}

TEST(EditorThroughThePlugin, RectangleAndEditorFlag) {
  host::Plugin plugin(support::pluginPath());
  EXPECT_NE(plugin.effect()->flags & vst::effFlagsHasEditor, 0);
  vst::ERect* r = nullptr;
  // The plug-in writes a pointer to its own ERect through the last argument and returns 1.
  ASSERT_EQ(plugin.dispatch(vst::effEditGetRect, 0, 0, &r), 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->top, 0);
  EXPECT_EQ(r->left, 0);
  EXPECT_EQ(r->bottom, kHeight);
  EXPECT_EQ(r->right, kWidth);
}

TEST(EditorThroughThePlugin, UnreachableDisplayFailsTheOpenAndAudioGoesOn) {
  // DISPLAY names a display the test expects no server to answer, so the open must fail with 0
  // instead of taking the host down.
  ScopedEnv display("DISPLAY", ":4711");
  host::Plugin plugin(support::pluginPath());
  plugin.resume();
  EXPECT_EQ(plugin.dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(0x400001)), 0);
  // Idling and a doubled close after a failed open must do nothing harmful, and the block that
  // follows must still carry energy.
  plugin.dispatch(vst::effEditIdle);
  plugin.dispatch(vst::effEditClose);
  plugin.dispatch(vst::effEditClose);
  double energy = 0.0;
  for (float s : processSomething(plugin)) energy += s * s;
  EXPECT_GT(energy, 0.0);
}

TEST(EditorThroughThePlugin, SnapshotRequestWritesAPicture) {
  host::Plugin plugin(support::pluginPath());
  const std::string path = temporaryPng("plugin_snapshot");
  // The output path travels in the pointer argument; the plug-in writes a PNG of its editor there
  // and returns 1, with no window open.
  ASSERT_EQ(plugin.dispatch(vst::effVendorSpecific, kelvara::kRequestSnapshot, 0,
                            const_cast<char*>(path.c_str())),
            1);
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), kWidth);
  EXPECT_EQ(cairo_image_surface_get_height(image), kHeight);
  cairo_surface_destroy(image);
  std::remove(path.c_str());
}

// A host window on a private X server with the plug-in's editor inside it.
class EmbeddedEditor : public XvfbSuite {
 protected:
  // Order matters: DISPLAY points at the private server before the plug-in loads, and the parent
  // is mapped and synced before the open so the editor has a real window to join.
  void SetUp() override {
    XvfbSuite::SetUp();
    // The base SetUp skips or fails through gtest macros that only return from it, so this check
    // keeps a derived SetUp from going on without a server.
    if (IsSkipped() || HasFatalFailure()) return;
    env = std::make_unique<ScopedEnv>("DISPLAY", server->display());
    display = XOpenDisplay(server->display().c_str());
    ASSERT_NE(display, nullptr);
    parent =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    plugin = std::make_unique<host::Plugin>(support::pluginPath());
    ASSERT_EQ(plugin->dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
    // onlyChild gives 0 for no child or for several, so this demands exactly one editor window.
    child = onlyChild();
    ASSERT_NE(child, 0u);
    // Drops whatever the open reported, so each test sees only the events of its own gestures.
    plugin->clearEvents();
  }

  void TearDown() override {
    if (plugin) {
      plugin->dispatch(vst::effEditClose);
      if (display && parent) {
        // A close must take the editor's window out of the host's; a test that destroyed the
        // parent itself sets it to 0, which skips this check and the XDestroyWindow below.
        EXPECT_EQ(childCount(), 0u);
      }
      plugin.reset();
    }
    if (display) {
      if (parent) XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
    // DISPLAY is restored only after the plug-in and the X connection are gone.
    env.reset();
  }

  unsigned childCount() {
    Window root, up, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, parent, &root, &up, &children, &count);
    if (children) XFree(children);
    return count;
  }

  Window onlyChild() {
    Window root, up, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, parent, &root, &up, &children, &count);
    const Window found = count == 1 ? children[0] : 0;
    if (children) XFree(children);
    return found;
  }

  // Idles the editor as a host does until done() holds or a few seconds pass.
  bool idleUntil(const std::function<bool()>& done) {
    // Five seconds with 20 ms pauses, about 250 idles at most; false on timeout, so callers can
    // print the last count they saw.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      plugin->dispatch(vst::effEditIdle);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The editor's own off-screen picture of what it shows, with what its last
  // idle would have taken up; null if the plug-in draws none. The caller
  // destroys it.
  cairo_surface_t* pluginSnapshot() {
    // The picture goes through a temporary PNG that is removed as soon as it is read back into
    // memory.
    const std::string path = temporaryPng("embedded_snapshot");
    if (plugin->dispatch(vst::effVendorSpecific, kelvara::kRequestSnapshot, 0,
                         const_cast<char*>(path.c_str())) != 1) {
      return nullptr;
    }
    cairo_surface_t* picture = cairo_image_surface_create_from_png(path.c_str());
    std::remove(path.c_str());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(picture);
      return nullptr;
    }
    return picture;
  }

  // Pixels of the window that differ from the editor's own off-screen picture.
  long differingPixels() {
    cairo_surface_t* expected = pluginSnapshot();
    // -1 when either picture is missing, so a caller waiting for 0 keeps idling instead of
    // passing.
    if (expected == nullptr) return -1;
    XImage* shown = XGetImage(display, child, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    long differing = shown == nullptr ? -1 : 0;
    const unsigned char* data = cairo_image_surface_get_data(expected);
    const int stride = cairo_image_surface_get_stride(expected);
    for (int y = 0; shown != nullptr && y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Rows lie stride bytes apart, which may exceed kWidth × 4, so each row start comes from
        // the stride; only the low 24 bits are compared, leaving out the top byte of both words.
        const std::uint32_t want = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
        differing += (XGetPixel(shown, x, y) & 0xffffff) != (want & 0xffffff);
      }
    }
    if (shown) XDestroyImage(shown);
    cairo_surface_destroy(expected);
    return differing;
  }

  // The host window sits at 0,0 on the root, so these screen coordinates are host-window
  // coordinates.
  void pointerTo(int x, int y) { XTestFakeMotionEvent(display, -1, x, y, CurrentTime); }
  void button(unsigned b, bool down) { XTestFakeButtonEvent(display, b, down, CurrentTime); }
  void key(KeySym sym, bool down) {
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down, CurrentTime);
  }
  // Xlib buffers the XTest requests; XSync sends them and waits until the server has handled them
  // before any idling starts.
  void send() { XSync(display, False); }

  // Waits for a gesture's end on index and returns what the host heard.
  std::vector<HostEvent> gestureEvents(int index, std::size_t ends = 1) {
    // Each wheel click is a gesture of its own, so callers expecting several pass ends; the full
    // list is returned even on timeout, so a shortfall shows in the comparison.
    idleUntil([&] {
      std::size_t seen = 0;
      for (const HostEvent& e : plugin->events()) {
        seen += e.opcode == vst::audioMasterEndEdit && e.index == index;
      }
      return seen >= ends;
    });
    return plugin->events();
  }

  std::unique_ptr<ScopedEnv> env;
  Display* display = nullptr;
  Window parent = 0;
  Window child = 0;
  std::unique_ptr<host::Plugin> plugin;
};

TEST_F(EmbeddedEditor, WindowIsAChildOfTheHostsAndShowsTheOffScreenPicture) {
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(display, child, &attributes), 0);
  EXPECT_EQ(attributes.width, kWidth);
  EXPECT_EQ(attributes.height, kHeight);
  EXPECT_EQ(attributes.map_state, IsViewable);
  long differing = -1;
  // The first idles may not have painted yet, so the test waits until window and off-screen render
  // agree.
  idleUntil([&] { return (differing = differingPixels()) == 0; });
  EXPECT_EQ(differing, 0);
}

TEST_F(EmbeddedEditor, HostChangesAndTheLampShowAtIdle) {
  idleUntil([&] { return differingPixels() == 0; });
  // Values set by the host rather than through the editor must reach the window at later idles;
  // the lamp is compared along with the rest.
  plugin->setParameter(kelvara::kBoost, 1.0f);
  plugin->setParameter(kelvara::kHpFreq, 0.7f);
  plugin->setParameter(kelvara::kClipIndicator, 1.0f);
  long differing = -1;
  EXPECT_TRUE(idleUntil([&] { return (differing = differingPixels()) == 0; })) << differing;
}

// The clip lamp (415, 55 to 455, 75) is dark after a fresh instance's silent
// block: the lamp value the audio leaves for the editor is 0. Once the output
// goes over full scale it lights, and nothing else changes.
TEST_F(EmbeddedEditor, LampIsDarkAfterSilenceAndLightsOnAClip) {
  plugin->setParameter(kelvara::kVolume, 1.0f);  // 8 times the gain
  plugin->resume();
  plugin->dispatch(vst::effEditIdle);
  cairo_surface_t* dark = pluginSnapshot();  // no block yet: the lamp is dark
  ASSERT_NE(dark, nullptr);
  std::vector<float> left(512, 0.0f), right(512, 0.0f);
  float* io[] = {left.data(), right.data()};
  // A silent block leaves the lamp value at 0, so the next picture must match the dark one
  // everywhere.
  plugin->processReplacing(io, io, 512);
  plugin->dispatch(vst::effEditIdle);
  // Counts differing pixels inside the half-open lamp rectangle [415,455)×[55,75) and outside it
  // separately; it destroys the picture it is given.
  auto lampAndRest = [&](cairo_surface_t* picture) {
    long lamp = 0, rest = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool differs = support::pixelAt(picture, x, y) != support::pixelAt(dark, x, y);
        (x >= 415 && x < 455 && y >= 55 && y < 75 ? lamp : rest) += differs;
      }
    }
    cairo_surface_destroy(picture);
    return std::pair{lamp, rest};
  };
  EXPECT_EQ(lampAndRest(pluginSnapshot()), std::pair(0L, 0L)) << "after a silent block";

  // A square wave switching sign every 8 samples at ±0.9; with the gain of 8 this is 7.2, well
  // past full scale.
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = right[i] = (i / 8) % 2 ? 0.9f : -0.9f;
  plugin->processReplacing(io, io, 512);
  plugin->dispatch(vst::effEditIdle);
  const auto [lamp, rest] = lampAndRest(pluginSnapshot());
  EXPECT_GT(lamp, 0) << "after a clip";
  EXPECT_EQ(rest, 0);
  long differing = -1;
  EXPECT_TRUE(idleUntil([&] { return (differing = differingPixels()) == 0; })) << differing;
  // The dark picture served every comparison above, so it is destroyed last.
  cairo_surface_destroy(dark);
}

TEST_F(EmbeddedEditor, MisbehavingHostCallsAreHarmless) {
  ASSERT_EQ(plugin->dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
  EXPECT_EQ(childCount(), 1u);  // the second open replaced the first window
  child = onlyChild();
  // A doubled close and an idle with no editor must not bring a window back; XSync lets the tree
  // query see the destruction.
  plugin->dispatch(vst::effEditClose);
  plugin->dispatch(vst::effEditClose);
  plugin->dispatch(vst::effEditIdle);
  XSync(display, False);
  EXPECT_EQ(childCount(), 0u);
  ASSERT_EQ(plugin->dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)), 1);
  child = onlyChild();
  long differing = -1;
  EXPECT_TRUE(idleUntil([&] { return (differing = differingPixels()) == 0; })) << differing;
}

TEST_F(EmbeddedEditor, HostDestroyingItsWindowFirstIsSurvived) {
  idleUntil([&] { return differingPixels() == 0; });
  // Destroying the parent also destroys the editor's window inside it; parent = 0 keeps TearDown
  // from destroying it twice or counting its children.
  XDestroyWindow(display, parent);
  XSync(display, False);
  parent = 0;
  // A changed value gives the following idles something to redraw into the window that is gone.
  plugin->setParameter(kelvara::kDrive, 0.9f);
  for (int i = 0; i < 5; ++i) {
    plugin->dispatch(vst::effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  plugin->dispatch(vst::effEditClose);
  EXPECT_GT(processSomething(*plugin).size(), 0u);
}

TEST_F(EmbeddedEditor, DragsWithAndWithoutShiftAutomateTheDrive) {
  using kelvara::kDrive;
  const auto [x, y] = centreOf(kDrive);
  pointerTo(x, y);
  button(1, true);
  pointerTo(x, y - 20);
  pointerTo(x, y - 40);
  button(1, false);
  send();
  // The expected values start Drive at 0.2 and move it 1/200 per pixel dragged upwards: 20 px
  // gives 0.3, 40 px gives 0.4.
  const float plain = 0.2f + 40.0f / 200.0f;
  EXPECT_EQ(gestureEvents(kDrive),
            (std::vector<HostEvent>{begin(kDrive), automate(kDrive, 0.2f + 20.0f / 200.0f),
                                    automate(kDrive, plain), end(kDrive)}));
  EXPECT_EQ(plugin->getParameter(kelvara::kDrive), plain);

  plugin->clearEvents();
  // With Shift held, the only motion is 60 px to the right, and the expected value rises by 60/300
  // = 0.2, from 0.4 to 0.6, in a single automate.
  key(XK_Shift_L, true);
  button(1, true);
  pointerTo(x + 60, y - 40);
  button(1, false);
  key(XK_Shift_L, false);
  send();
  const float fine = plain + 60.0f / 300.0f;
  EXPECT_EQ(gestureEvents(kDrive),
            (std::vector<HostEvent>{begin(kDrive), automate(kDrive, fine), end(kDrive)}));
  // The read-out on screen follows.
  long differing = -1;
  EXPECT_TRUE(idleUntil([&] { return (differing = differingPixels()) == 0; })) << differing;
}

TEST_F(EmbeddedEditor, ControlClickWheelAndButtonClicks) {
  using namespace kelvara;
  auto pointerOn = [&](ParameterIndex index) {
    const auto [x, y] = centreOf(index);
    pointerTo(x, y);
  };
  plugin->setParameter(kVolume, 0.9f);
  // A Control-click on Volume is expected to send a single gesture to 0.5 from the 0.9 set just
  // before.
  key(XK_Control_L, true);
  pointerOn(kVolume);
  button(1, true);
  button(1, false);
  key(XK_Control_L, false);
  send();
  EXPECT_EQ(gestureEvents(kVolume),
            (std::vector<HostEvent>{begin(kVolume), automate(kVolume, 0.5f), end(kVolume)}));

  plugin->clearEvents();
  pointerOn(kNoise);  // 0.12: two steps up, one fine step down
  // Buttons 4 and 5 are the wheel; plain steps are 0.1 and shifted steps 0.01: 0.12 → 0.22 → 0.32
  // → 0.31.
  button(4, true);
  button(4, false);
  button(4, true);
  button(4, false);
  key(XK_Shift_L, true);
  button(5, true);
  button(5, false);
  key(XK_Shift_L, false);
  send();
  const float up1 = 0.12f + 0.1f, up2 = up1 + 0.1f, down = up2 - 0.01f;
  EXPECT_EQ(gestureEvents(kNoise, 3),
            (std::vector<HostEvent>{begin(kNoise), automate(kNoise, up1), end(kNoise),
                                    begin(kNoise), automate(kNoise, up2), end(kNoise),
                                    begin(kNoise), automate(kNoise, down), end(kNoise)}));

  plugin->clearEvents();
  pointerOn(kBypass);  // on, then off
  button(1, true);
  button(1, false);
  button(1, true);
  button(1, false);
  // Any event from the lamp click would appear in the compared list, which holds only the two
  // Bypass toggles.
  pointerOn(kClipIndicator);  // the lamp does nothing
  button(1, true);
  button(1, false);
  send();
  EXPECT_EQ(gestureEvents(kBypass, 2),
            (std::vector<HostEvent>{begin(kBypass), automate(kBypass, 1.0f), end(kBypass),
                                    begin(kBypass), automate(kBypass, 0.0f), end(kBypass)}));
  EXPECT_EQ(plugin->getParameter(kBypass), 0.0f);
  long differing = -1;
  EXPECT_TRUE(idleUntil([&] { return (differing = differingPixels()) == 0; })) << differing;
}

}  // namespace
