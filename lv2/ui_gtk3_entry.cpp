// The GTK 3 UI module's one exported function: the descriptor of the editor
// as a ui:Gtk3UI. GTK 3 hosts normally embed the X11 UI through suil's
// wrapper modules; one that cannot reach them (Audacity 3.2 as Debian builds
// it) takes this widget instead, which needs no wrapper.
//
// The widget is a drawing area with a native X11 window of its own. The same
// X11 editor opens inside that window when GTK realises it and closes when
// GTK unrealises it, and a GLib timer in the host's main loop idles it, so
// the host needs to do nothing but show the widget. GTK 2 and Qt hosts never
// load this module: only the X11 UI module stays free of GTK.
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "lv2/ui_features.h"
#include "lv2/ui_instance.h"
#include "lv2/uris.h"

namespace kelvara::lv2 {
namespace {

// How often the editor handles its input and redraws, as a host's idle would.
constexpr guint kIdleMilliseconds = 30;

struct Gtk3Ui {
  std::unique_ptr<UiInstance> editor;
  GtkWidget* widget = nullptr;  // holds a reference of its own until cleanup
  guint timer = 0;
};

void onRealize(GtkWidget* widget, gpointer data) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (window == nullptr || !gdk_window_ensure_native(window)) return;
  // The editor talks to the X server on a connection of its own, where the
  // window exists only once GDK's connection has sent its creation.
  gdk_display_sync(gtk_widget_get_display(widget));
  static_cast<Gtk3Ui*>(data)->editor->open(gdk_x11_window_get_xid(window));
}

// GTK destroys the window next; the editor's goes first.
void onUnrealize(GtkWidget*, gpointer data) { static_cast<Gtk3Ui*>(data)->editor->close(); }

gboolean onTimer(gpointer data) {
  static_cast<Gtk3Ui*>(data)->editor->idle();
  return G_SOURCE_CONTINUE;
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
  if (pluginUri == nullptr || std::strcmp(pluginUri, kPluginUri) != 0) return nullptr;
  // The editor is an X11 window: under another GDK backend it cannot be embedded.
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  const auto* touch = static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch));

  auto* ui = new (std::nothrow) Gtk3Ui;
  if (ui == nullptr) return nullptr;
  try {
    ui->editor = std::make_unique<UiInstance>(write, controller, touch, hostSampleRate(features));
  } catch (const std::bad_alloc&) {
    delete ui;
    return nullptr;
  }
  ui->widget = gtk_drawing_area_new();
  g_object_ref_sink(ui->widget);
  gtk_widget_set_size_request(ui->widget, ui->editor->width(), ui->editor->height());
  g_signal_connect_after(ui->widget, "realize", G_CALLBACK(onRealize), ui);
  g_signal_connect(ui->widget, "unrealize", G_CALLBACK(onUnrealize), ui);
  ui->timer = g_timeout_add(kIdleMilliseconds, onTimer, ui);

  if (widget != nullptr) *widget = ui->widget;
  if (const auto* resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize));
      resize != nullptr && resize->ui_resize != nullptr) {
    resize->ui_resize(resize->handle, ui->editor->width(), ui->editor->height());
  }
  return ui;
}

Gtk3Ui* from(LV2UI_Handle handle) { return static_cast<Gtk3Ui*>(handle); }

// The host may have destroyed the widget already (its window unrealised
// it); the reference held since instantiate keeps the object to disconnect.
void cleanup(LV2UI_Handle handle) {
  Gtk3Ui* ui = from(handle);
  g_source_remove(ui->timer);
  g_signal_handlers_disconnect_by_data(ui->widget, ui);
  ui->editor->close();
  g_object_unref(ui->widget);
  delete ui;
}

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format,
               const void* buffer) {
  from(handle)->editor->portEvent(port, size, format, buffer);
}

// Idles itself: no extension data.
const void* extensionData(const char*) { return nullptr; }

const LV2UI_Descriptor kDescriptor = {kGtk3UiUri, instantiate, cleanup, portEvent, extensionData};

}  // namespace
}  // namespace kelvara::lv2

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
  return index == 0 ? &kelvara::lv2::kDescriptor : nullptr;
}
