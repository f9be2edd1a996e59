// Extension "clap.gui": the plug-in's own editor, embedded in a window of the
// host's (setParent) or floating in one of its own. All calls come on the main
// thread. On X11 the host drives the editor through timer-support and
// posix-fd-support rather than lending it a thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clap/abi/host.h"
#include "clap/abi/plugin.h"

namespace clap {

inline constexpr char kExtGui[] = "clap.gui";

// Window system names.
inline constexpr char kWindowApiWin32[] = "win32";
inline constexpr char kWindowApiCocoa[] = "cocoa";
inline constexpr char kWindowApiX11[] = "x11";
inline constexpr char kWindowApiWayland[] = "wayland";

struct Window {
  const char* api;  // one of the names above
  union {
    void* cocoa;        // an NSView
    unsigned long x11;  // an X11 Window id
    void* win32;        // an HWND
    void* ptr;          // anything else
  };
};

struct GuiResizeHints {
  bool canResizeHorizontally;
  bool canResizeVertically;
  // With both resizable: keep width to height at this ratio.
  bool preserveAspectRatio;
  std::uint32_t aspectRatioWidth;
  std::uint32_t aspectRatioHeight;
};

struct PluginGui {
  bool (*isApiSupported)(const Plugin* plugin, const char* api, bool isFloating);
  // The plug-in's choice, when it has one; api then points to a constant name.
  bool (*getPreferredApi)(const Plugin* plugin, const char** api, bool* isFloating);
  // Creates the editor, not yet shown, not yet placed in a parent.
  bool (*create)(const Plugin* plugin, const char* api, bool isFloating);
  void (*destroy)(const Plugin* plugin);
  // For window systems whose sizes are in physical pixels; false to ignore it.
  bool (*setScale)(const Plugin* plugin, double scale);
  bool (*getSize)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
  bool (*canResize)(const Plugin* plugin);
  bool (*getResizeHints)(const Plugin* plugin, GuiResizeHints* hints);
  // Rounds a size the host would like to the nearest one the editor takes.
  bool (*adjustSize)(const Plugin* plugin, std::uint32_t* width, std::uint32_t* height);
  bool (*setSize)(const Plugin* plugin, std::uint32_t width, std::uint32_t height);
  // Embedded editors: the host's window to draw in.
  bool (*setParent)(const Plugin* plugin, const Window* window);
  // Floating editors: the window to stay above.
  bool (*setTransient)(const Plugin* plugin, const Window* window);
  void (*suggestTitle)(const Plugin* plugin, const char* title);
  bool (*show)(const Plugin* plugin);
  bool (*hide)(const Plugin* plugin);
};

struct HostGui {
  void (*resizeHintsChanged)(const Host* host);
  bool (*requestResize)(const Host* host, std::uint32_t width, std::uint32_t height);
  bool (*requestShow)(const Host* host);
  bool (*requestHide)(const Host* host);
  // A floating editor's window was closed by the user (wasDestroyed: and its
  // resources freed, so the host must call destroy).
  void (*closed)(const Host* host, bool wasDestroyed);
};

static_assert(sizeof(Window) == 16);
static_assert(offsetof(Window, x11) == 8);
static_assert(offsetof(GuiResizeHints, aspectRatioWidth) == 4);
static_assert(sizeof(GuiResizeHints) == 12);
static_assert(sizeof(PluginGui) == 15 * sizeof(void*));
static_assert(offsetof(PluginGui, setParent) == 80);
static_assert(sizeof(HostGui) == 5 * sizeof(void*));

}  // namespace clap
