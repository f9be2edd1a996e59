// Decodes the library's image resources into 32-bit premultiplied pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/resource_table.h"

namespace VSTGUI {

// Pixels in rows from the top, each 0xAARRGGBB: in the memory of this
// little-endian machine the bytes blue, green, red, alpha, cairo's ARGB32
// image format.
struct PixelImage {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;  // true: premultiplied, blended when drawn; false: opaque, copied
  std::vector<std::uint32_t> pixels;

  bool empty() const { return width == 0 || height == 0; }
  std::uint32_t pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

// A "PNG" resource decoded with its alpha premultiplied; failing that a
// "BITMAP" resource copied as opaque; failing that an empty image.
PixelImage loadResourceImage(const ResourceTable* table, int id);

// The two decoders on their own; an empty image on any error.
PixelImage decodePng(const std::uint8_t* data, std::size_t size);
PixelImage decodeBmp(const std::uint8_t* data, std::size_t size);

}  // namespace VSTGUI
