// Reads one pixel of a cairo image surface as cairo stores it: premultiplied
// ARGB in a native 32-bit word.
#pragma once

#include <cairo.h>

#include <cstdint>

namespace support {

inline std::uint32_t pixelAt(cairo_surface_t* image, int x, int y) {
  const unsigned char* row =
      cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
  return reinterpret_cast<const std::uint32_t*>(row)[x];
}

}  // namespace support
