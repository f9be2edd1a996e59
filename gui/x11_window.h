// The frame's own X11 child window: a connection of its own to the display
// named by $DISPLAY, a window inside the host's, its input turned into calls
// on the frame, and pictures copied onto it.
#pragma once

#include <memory>

#include "gui/crect.h"

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CFrame;

class X11Window {
 public:
  // A mapped child of parent at (0, 0); null when the display cannot be
  // reached or parent is not a window on it.
  static std::unique_ptr<X11Window> create(unsigned long parent, int width, int height);
  ~X11Window();
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  unsigned long id() const { return window; }
  // The file descriptor of the window's display connection, readable when
  // events wait, for hosts that watch descriptors instead of idling us.
  int connectionFd() const;

  // Hands every waiting event to target; true when part of the window was
  // exposed and must be shown again.
  bool processEvents(CFrame& target);
  // Copies area of image (same coordinates as the window) onto the window.
  void present(cairo_surface_t* image, const CRect& area);

 private:
  struct Connection;
  X11Window(std::unique_ptr<Connection> connection, unsigned long window, int width, int height);

  std::unique_ptr<Connection> connection;
  unsigned long window;
  // On a 24-bit true-colour visual our pixels are the server's own layout and
  // go up with XPutImage; any other visual goes through cairo's xlib surface.
  bool directPixels = false;
  bool destroyed = false;  // the host destroyed its window, and ours with it
  void* visual = nullptr;
  int depth = 0;
  void* gc = nullptr;
  cairo_surface_t* surface = nullptr;
};

}  // namespace VSTGUI
