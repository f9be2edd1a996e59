// The editor as an LV2 host meets it, once as each UI type the bundle offers:
// found through lilv, instantiated by suil on a private Xvfb and fed port
// events. The X11 UI lives in a host window and is idled through
// ui:idleInterface; the GTK 3 UI is a widget the host puts in a GTK window
// and idles itself from the GLib main loop. Either way the window shows what
// kelvara-render --snapshot draws, and mouse input (XTest) comes back as port
// writes inside ui:touch gestures.
#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>
#include <suil/suil.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/editor/xvfb_server.h"
#include "tests/lv2/lilv_host.h"
#include "tests/render/snapshot_picture.h"
#include "tests/render/tool_runner.h"

// Last: Xlib's macros clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include "tests/support/window_pixels.h"

namespace lv2_test {
namespace {

using editor_test::XvfbSuite;

constexpr int kWidth = 780;
constexpr int kHeight = 200;

// What the UI told the host: a port write, or a gesture's begin or end.
struct UiEvent {
  enum Kind { write, grab, release } kind;
  std::uint32_t port;
  float value;  // for writes
  bool operator==(const UiEvent&) const = default;
};

std::ostream& operator<<(std::ostream& out, const UiEvent& e) {
  const char* kind = e.kind == UiEvent::write  ? "write"
                     : e.kind == UiEvent::grab ? "grab"
                                               : "release";
  return out << kind << "(" << e.port << ", " << e.value << ")";
}

// The UI type under test: LV2_UI__X11UI or LV2_UI__Gtk3UI.
class Lv2Editor : public XvfbSuite, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    XvfbSuite::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_NE(world.plugin(), nullptr) << "lilv did not find the bundle";
    setenv("DISPLAY", server->display().c_str(), 1);
    display = XOpenDisplay(server->display().c_str());
    ASSERT_NE(display, nullptr);
    if (gtk()) {
      // GTK as a host runs it, but without the accessibility bus or dconf,
      // whose connections live as long as the process.
      setenv("NO_AT_BRIDGE", "1", 1);
      setenv("GSETTINGS_BACKEND", "memory", 1);
      ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    } else {
      parent =
          XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, 0);
      XMapWindow(display, parent);
      XSync(display, False);
    }
    instantiate();
    if (gtk() && !HasFatalFailure()) showInGtkWindow();
  }

  void TearDown() override {
    if (ui) suil_instance_free(ui);
    if (host) suil_host_free(host);
    if (gtkWindow) {
      gtk_widget_destroy(gtkWindow);
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
    }
    if (display) {
      if (parent && !gtk()) XDestroyWindow(display, parent);
      XCloseDisplay(display);
    }
  }

  static bool gtk() { return std::string(GetParam()) == LV2_UI__Gtk3UI; }

  // As a host does: find the UI of the type under test, give it resize,
  // touch and the sample rate (and an X11 UI the parent window and idle),
  // then send every control port's value.
  void instantiate() {
    LilvUIs* uis = lilv_plugin_get_uis(world.plugin());
    const LilvNode* hostType = world.uri(GetParam());
    const LilvUI* chosen = nullptr;
    const LilvNode* uiType = nullptr;
    LILV_FOREACH(uis, i, uis) {
      const LilvUI* candidate = lilv_uis_get(uis, i);
      if (lilv_ui_is_a(candidate, hostType) &&
          lilv_ui_is_supported(candidate, suil_ui_supported, hostType, &uiType)) {
        chosen = candidate;
        break;
      }
    }
    ASSERT_NE(chosen, nullptr) << "no UI of type " << GetParam();
    char* bundle = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_bundle_uri(chosen)), nullptr);
    char* binary = lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(chosen)), nullptr);

    host = suil_host_new(&Lv2Editor::onWrite, &Lv2Editor::onIndex, nullptr, nullptr);
    suil_host_set_touch_func(host, &Lv2Editor::onTouch);

    LV2_URID_Map* map = world.urids();
    sampleRate = 44100.0f;
    options[0] = {LV2_OPTIONS_INSTANCE,
                  0,
                  map->map(map->handle, LV2_PARAMETERS__sampleRate),
                  sizeof(float),
                  map->map(map->handle, LV2_ATOM__Float),
                  &sampleRate};
    options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
    resize = {this, &Lv2Editor::onResize};
    const LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
    const LV2_Feature resizeFeature{LV2_UI__resize, &resize};
    const LV2_Feature idleFeature{LV2_UI__idleInterface, nullptr};
    const LV2_Feature mapFeature{LV2_URID__map, map};
    const LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
    const LV2_Feature* x11Features[] = {&parentFeature, &resizeFeature,  &idleFeature,
                                        &mapFeature,    &optionsFeature, nullptr};
    const LV2_Feature* gtkFeatures[] = {&resizeFeature, &mapFeature, &optionsFeature, nullptr};
    ui = suil_instance_new(host, this, GetParam(), kPluginUri,
                           lilv_node_as_uri(lilv_ui_get_uri(chosen)), lilv_node_as_uri(uiType),
                           bundle, binary, gtk() ? gtkFeatures : x11Features);
    lilv_free(bundle);
    lilv_free(binary);
    lilv_uis_free(uis);
    ASSERT_NE(ui, nullptr);
    idle = static_cast<const LV2UI_Idle_Interface*>(
        suil_instance_extension_data(ui, LV2_UI__idleInterface));
    if (gtk()) {
      EXPECT_EQ(idle, nullptr) << "the GTK 3 UI idles itself";
    } else {
      ASSERT_NE(idle, nullptr);
      window = reinterpret_cast<Window>(suil_instance_get_widget(ui));
      ASSERT_NE(window, 0u);
    }

    const LilvPlugin* p = world.plugin();
    std::vector<float> defaults(lilv_plugin_get_num_ports(p));
    lilv_plugin_get_port_ranges_float(p, nullptr, nullptr, defaults.data());
    for (std::uint32_t i = 0; i < defaults.size(); ++i) {
      if (lilv_port_is_a(p, lilv_plugin_get_port_by_index(p, i),
                         world.uri(LV2_CORE__ControlPort))) {
        portEvent(i, defaults[i] == defaults[i] ? defaults[i] : 0.0f);
      }
    }
  }

  // As a GTK host does: the widget alone in a window at the screen's corner.
  // The editor's window appears inside the widget's own X11 window once GTK
  // has realised it.
  void showInGtkWindow() {
    auto* widget = static_cast<GtkWidget*>(suil_instance_get_widget(ui));
    ASSERT_NE(widget, nullptr);
    gtkWindow = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_container_add(GTK_CONTAINER(gtkWindow), widget);
    gtk_window_move(GTK_WINDOW(gtkWindow), 0, 0);
    gtk_widget_show_all(gtkWindow);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (window == 0 && std::chrono::steady_clock::now() < deadline) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      if (GdkWindow* own = gtk_widget_get_window(widget); own != nullptr) {
        parent = gdk_x11_window_get_xid(own);
        Window root, up, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, parent, &root, &up, &children, &count) && count == 1) {
          window = children[0];
        }
        if (children) XFree(children);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_NE(window, 0u) << "no editor window inside the widget";
  }

  void portEvent(std::uint32_t port, float value) {
    suil_instance_port_event(ui, port, sizeof value, 0, &value);
  }
  void portEvent(const char* symbol, float value) { portEvent(world.portIndex(symbol), value); }

  static void onWrite(SuilController controller, std::uint32_t port, std::uint32_t size,
                      std::uint32_t protocol, const void* buffer) {
    auto* self = static_cast<Lv2Editor*>(controller);
    ASSERT_EQ(size, sizeof(float));
    ASSERT_EQ(protocol, 0u);
    self->events.push_back({UiEvent::write, port, *static_cast<const float*>(buffer)});
  }
  static std::uint32_t onIndex(SuilController controller, const char* symbol) {
    return static_cast<Lv2Editor*>(controller)->world.portIndex(symbol);
  }
  static void onTouch(SuilController controller, std::uint32_t port, bool grabbed) {
    static_cast<Lv2Editor*>(controller)
        ->events.push_back({grabbed ? UiEvent::grab : UiEvent::release, port, 0.0f});
  }
  static int onResize(LV2UI_Feature_Handle handle, int width, int height) {
    static_cast<Lv2Editor*>(handle)->reportedSize = {width, height};
    return 0;
  }

  // Idles the UI as a host does until done() holds or a few seconds pass.
  bool idleUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (gtk()) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
      } else {
        idle->idle(suil_instance_get_handle(ui));
      }
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The picture kelvara-render --snapshot draws for these --set arguments.
  cairo_surface_t* snapshot(const std::vector<std::string>& sets) {
    return render_test::snapshotPicture(sets);
  }

  // Pixels of the embedded window that differ from picture, within the
  // rectangle (all of it by default); -1 when either cannot be read.
  long differingPixels(cairo_surface_t* picture, int left = 0, int top = 0, int right = kWidth,
                       int bottom = kHeight) {
    return support::differingPixels(display, window, picture, left, top, right, bottom);
  }

  // Idles until the window equals picture; the count of differing pixels.
  long settlesOn(cairo_surface_t* picture) {
    long differing = -1;
    idleUntil([&] { return (differing = differingPixels(picture)) == 0; });
    return differing;
  }

  World world;
  Display* display = nullptr;
  Window parent = 0;
  Window window = 0;
  SuilHost* host = nullptr;
  SuilInstance* ui = nullptr;
  GtkWidget* gtkWindow = nullptr;
  const LV2UI_Idle_Interface* idle = nullptr;
  float sampleRate = 0.0f;
  LV2_Options_Option options[2]{};
  LV2UI_Resize resize{};
  std::pair<int, int> reportedSize{0, 0};
  std::vector<UiEvent> events;
};

TEST_P(Lv2Editor, EmbedsInTheParentAtItsSizeAndShowsTheSnapshot) {
  EXPECT_EQ(reportedSize, std::make_pair(kWidth, kHeight));
  Window root, up, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, window, &root, &up, &children, &count);
  if (children) XFree(children);
  EXPECT_EQ(up, parent);
  XWindowAttributes attributes;
  ASSERT_NE(XGetWindowAttributes(display, window, &attributes), 0);
  EXPECT_EQ(attributes.width, kWidth);
  EXPECT_EQ(attributes.height, kHeight);

  cairo_surface_t* expected = snapshot({});
  EXPECT_EQ(settlesOn(expected), 0);
  cairo_surface_destroy(expected);
  EXPECT_TRUE(events.empty());  // port events are not echoed back
}

TEST_P(Lv2Editor, PortEventsMoveTheControlsAsHostAutomationDoes) {
  portEvent("drive", 0.8f);
  portEvent("boost", 1.0f);
  portEvent("hp_freq", 0.7f);
  portEvent("mono", 0.5f);
  cairo_surface_t* expected = snapshot({"Drive=0.8", "Boost=1", "HP Freq=0.7", "Mono=0.5"});
  EXPECT_EQ(settlesOn(expected), 0);
  cairo_surface_destroy(expected);
}

TEST_P(Lv2Editor, ClipPortLightsTheLamp) {
  cairo_surface_t* dark = snapshot({});
  ASSERT_EQ(settlesOn(dark), 0);
  portEvent("clip", 1.0f);
  // The lamp (415, 55 to 455, 75) lights; nothing else changes.
  long lampPixels = 0;
  EXPECT_TRUE(
      idleUntil([&] { return (lampPixels = differingPixels(dark, 415, 55, 455, 75)) > 0; }));
  EXPECT_EQ(differingPixels(dark), lampPixels);
  portEvent("clip", 0.0f);
  EXPECT_EQ(settlesOn(dark), 0);
  cairo_surface_destroy(dark);
}

// While the host freewheels, the Samplerate read-out (650, 90 to 690, 110)
// shows the rendering rate, as the VST 2.4 editor does at the offline level.
TEST_P(Lv2Editor, FreewheelPortShowsTheRenderingRate) {
  cairo_surface_t* live = snapshot({});
  ASSERT_EQ(settlesOn(live), 0);
  portEvent("freewheel", 1.0f);
  long readoutPixels = 0;
  EXPECT_TRUE(
      idleUntil([&] { return (readoutPixels = differingPixels(live, 650, 90, 690, 110)) > 0; }));
  EXPECT_EQ(differingPixels(live), readoutPixels);
  portEvent("freewheel", 0.0f);
  EXPECT_EQ(settlesOn(live), 0);
  cairo_surface_destroy(live);
  EXPECT_TRUE(events.empty());
}

TEST_P(Lv2Editor, DragOnDriveWritesThePortBetweenTouchBeginAndEnd) {
  cairo_surface_t* before = snapshot({});
  ASSERT_EQ(settlesOn(before), 0);  // the window is up and drawn
  cairo_surface_destroy(before);
  const std::uint32_t drive = world.portIndex("drive");
  XTestFakeMotionEvent(display, -1, 395, 120, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeMotionEvent(display, -1, 395, 100, CurrentTime);
  XTestFakeMotionEvent(display, -1, 395, 80, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XSync(display, False);
  idleUntil([&] { return !events.empty() && events.back().kind == UiEvent::release; });

  // 200 pixels of drag span the whole range.
  const float halfway = 0.2f + 20.0f / 200.0f, end = 0.2f + 40.0f / 200.0f;
  EXPECT_EQ(events, (std::vector<UiEvent>{{UiEvent::grab, drive, 0.0f},
                                          {UiEvent::write, drive, halfway},
                                          {UiEvent::write, drive, end},
                                          {UiEvent::release, drive, 0.0f}}));
  // The knob and its read-out show the new value, as the snapshot of it does.
  cairo_surface_t* expected = snapshot({"Drive=" + std::to_string(end)});
  EXPECT_EQ(settlesOn(expected), 0);
  cairo_surface_destroy(expected);
}

INSTANTIATE_TEST_SUITE_P(UiTypes, Lv2Editor, ::testing::Values(LV2_UI__X11UI, LV2_UI__Gtk3UI),
                         [](const ::testing::TestParamInfo<const char*>& type) {
                           return std::string(type.param) == LV2_UI__Gtk3UI ? "Gtk3" : "X11";
                         });

}  // namespace
}  // namespace lv2_test
