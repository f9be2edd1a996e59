// How many pixels of an X11 window differ from a picture (a cairo image of
// the same coordinates), within a rectangle: for the tests of an editor
// embedded in a host's window. Include it after every other header, as Xlib's
// macros clash with some.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdint>

namespace support {

// -1 when the picture or the window cannot be read.
inline long differingPixels(Display* display, Window window, cairo_surface_t* picture, int left,
                            int top, int right, int bottom) {
  if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) return -1;
  XImage* shown = XGetImage(display, window, 0, 0, static_cast<unsigned>(right),
                            static_cast<unsigned>(bottom), AllPlanes, ZPixmap);
  if (shown == nullptr) return -1;
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  long differing = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const std::uint32_t want = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
      differing += (XGetPixel(shown, x, y) & 0xffffff) != (want & 0xffffff);
    }
  }
  XDestroyImage(shown);
  return differing;
}

}  // namespace support
