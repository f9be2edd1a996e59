// Test images made in memory: PNG and BMP encoders, and a resource table of
// stand-in editor images with the real sizes, frame layouts and formats, in
// colours that tell every frame apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/resource_table.h"

namespace fixtures {

struct PngSpec {
  int width = 1;
  int height = 1;
  int colourType = 0;  // PNG_COLOR_TYPE_...
  int bitDepth = 8;
  std::vector<std::uint8_t> rows;          // packed rows, top first, as the file stores them
  std::vector<std::uint8_t> palette;       // r, g, b triples
  std::vector<std::uint8_t> transparency;  // tRNS bytes as the file stores them
};
std::vector<std::uint8_t> encodePng(const PngSpec& spec);

// A .bmp file of 32 bits per pixel (or 24), rows stored bottom-up unless
// topDown; pixels are given top first as b, g, r, a.
std::vector<std::uint8_t> encodeBmp(int width, int height, const std::vector<std::uint8_t>& bgra,
                                    int bitCount = 32, bool topDown = false);

// Owns resource bytes and the resource table that points at them.
class ResourceTableBuilder {
 public:
  void add(int id, const char* type, std::vector<std::uint8_t> bytes);
  const VSTGUI::ResourceTable* table();

 private:
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> data;
  std::vector<std::string> types;
  std::vector<VSTGUI::Resource> resources;
  VSTGUI::ResourceTable record{};
};

// The stand-in editor images.
namespace editor_images {
// Background: a gradient, blue = x mod 256, green = y, red = 90.
std::uint32_t backgroundPixel(int x, int y);  // 0xAARRGGBB
// Knob strips: frame k is grey 2k + 10, opaque, except in each frame's top
// row: pixel 0 fully transparent, pixel 1 alpha 128 grey 200.
int knobGrey(int frame);
// Button strips: upper frame r, g, b = (id - 100, 40, 60); lower (id - 100, 200, 220); alpha 255.
std::uint32_t buttonColour(int id, int frame);  // 0xAARRGGBB, before premultiplying

// All thirteen (or all but the ids in missing).
void addAll(ResourceTableBuilder& builder, const std::vector<int>& missing = {});
}  // namespace editor_images

// Sets the kit's resource table for the lifetime of the object, then restores it.
class ScopedResourceTable {
 public:
  explicit ScopedResourceTable(const VSTGUI::ResourceTable* table);
  ~ScopedResourceTable();

 private:
  const VSTGUI::ResourceTable* previous;
};

}  // namespace fixtures
