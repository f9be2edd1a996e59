/*
 * Builds image files in memory for the tests. A libpng-based PNG encoder writes into a byte
 * vector, and a hand-written BMP encoder lays out its headers directly. ResourceTableBuilder keeps
 * each encoded file alive and exposes them all as the kit's resource table. The editor_images
 * formulas generate the pixels and also let tests compute expected values; addAll encodes them
 * under ids 128 to 140, skipping any listed ids. The order of calls is: add everything, call
 * table(), then install it with ScopedResourceTable, while the builder outlives its use.
 */
#include "tests/gui/image_fixtures.h"

#include <png.h>

#include <stdexcept>

namespace fixtures {
namespace {

// libpng write callback; the io pointer is the vector handed to png_set_write_fn.
void appendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Nothing is buffered, so there is nothing to flush.
void flushNothing(png_structp) {}

// Little-endian as BMP headers require: 54 becomes 36 00 00 00.
void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> encodePng(const PngSpec& spec) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng longjmps back here on any error, so the structs are freed and the failure becomes an
  // exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("PNG encoding failed");
  }
  png_set_write_fn(png, &out, appendToVector, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(spec.width),
               static_cast<png_uint_32>(spec.height), spec.bitDepth, spec.colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Palette bytes are taken in r, g, b triples and any trailing one or two bytes are ignored. An
  // empty palette writes no PLTE chunk.
  for (std::size_t i = 0; i + 2 < spec.palette.size(); i += 3) {
    palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!spec.transparency.empty()) {
    // For palette images the bytes are per-entry alphas. Otherwise the first two bytes form a
    // big-endian grey key: {0, 77} gives 77, so at least two bytes are needed.
    if (spec.colourType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()),
                   nullptr);
    } else {
      png_color_16 colour{};
      colour.gray = static_cast<png_uint_16>(spec.transparency[0] << 8 | spec.transparency[1]);
      png_set_tRNS(png, info, nullptr, 0, &colour);
    }
  }
  png_write_info(png, info);
  // Row length is inferred as the byte count divided by height, so rows must hold exactly height
  // equal rows packed as stored. A 1 × 1 one-bit grey image is 1 byte; a 1 × 1 16-bit RGB image is
  // 6 bytes.
  const std::size_t rowBytes = spec.rows.size() / static_cast<std::size_t>(spec.height);
  for (int y = 0; y < spec.height; ++y) {
    png_write_row(png, spec.rows.data() + static_cast<std::size_t>(y) * rowBytes);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::uint8_t> encodeBmp(int width, int height, const std::vector<std::uint8_t>& bgra,
                                    int bitCount, bool topDown) {
  // Rows pad to a multiple of 4 bytes: width 2 at 24 bits gives (48 + 31) / 32 × 4 = 8 bytes, that
  // is 6 of pixels and 2 of padding.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
  const std::size_t pixelBytes = stride * static_cast<std::size_t>(height);
  // 54 is the 14-byte file header plus the 40-byte info header. Zero-filling leaves compression
  // and the remaining fields at 0.
  std::vector<std::uint8_t> out(54 + pixelBytes, 0);
  out[0] = 'B';
  out[1] = 'M';
  put32(out, 2, static_cast<std::uint32_t>(out.size()));
  put32(out, 10, 54);
  put32(out, 14, 40);
  put32(out, 18, static_cast<std::uint32_t>(width));
  // A negative height marks top-down row order.
  put32(out, 22, static_cast<std::uint32_t>(topDown ? -height : height));
  out[26] = 1;
  out[28] = static_cast<std::uint8_t>(bitCount);
  put32(out, 34, static_cast<std::uint32_t>(pixelBytes));
  for (int y = 0; y < height; ++y) {
    // Bottom-up files store the first given row last.
    const int stored = topDown ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      const std::size_t src = (static_cast<std::size_t>(y) * width + x) * 4;
      const std::size_t dst = 54 + static_cast<std::size_t>(stored) * stride +
                              static_cast<std::size_t>(x) * (bitCount / 8);
      // At 24 bits only b, g and r are copied and alpha is dropped; the input always has 4 bytes
      // per pixel.
      for (int c = 0; c < bitCount / 8; ++c) out[dst + c] = bgra[src + c];
    }
  }
  return out;
}

// Each buffer sits in its own unique_ptr, so the data pointer recorded stays valid when the outer
// vector grows. Repeated ids are kept as separate entries.
void ResourceTableBuilder::add(int id, const char* type, std::vector<std::uint8_t> bytes) {
  data.push_back(std::make_unique<std::vector<std::uint8_t>>(std::move(bytes)));
  types.emplace_back(type);
  resources.push_back({id, nullptr, data.back()->data(), data.back()->size()});
}

const VSTGUI::ResourceTable* ResourceTableBuilder::table() {
  // Type pointers are filled only here because the strings' c_str() can move as the types vector
  // grows. A later add can again invalidate the entries, so this must be called after the last
  // add.
  for (std::size_t i = 0; i < resources.size(); ++i) resources[i].type = types[i].c_str();
  record = {resources.data(), resources.size()};
  return &record;
}

namespace editor_images {

// Red is fixed and only x is masked, so y must stay below 256; the 200 rows fit. For (779, 0): 779
// & 0xff = 11, giving 0xff5a000b.
std::uint32_t backgroundPixel(int x, int y) {
  return 0xff000000u | 90u << 16 | static_cast<std::uint32_t>(y) << 8 |
         static_cast<std::uint32_t>(x & 0xff);
}

// Frames 0 to 90 give greys 10 to 190, all of which fit in a byte.
int knobGrey(int frame) { return 2 * frame + 10; }

// Id 131 gives red 31, so frame 0 is 0xff1f283c.
std::uint32_t buttonColour(int id, int frame) {
  const auto r = static_cast<std::uint32_t>(id - 100);
  return frame == 0 ? 0xff000000u | r << 16 | 40u << 8 | 60u
                    : 0xff000000u | r << 16 | 200u << 8 | 220u;
}

namespace {

// The frames are stacked vertically, each side × side pixels, and y / side selects the frame. Side
// 46 gives a 46 × 4186 strip.
std::vector<std::uint8_t> knobStrip(int side) {
  PngSpec spec;
  spec.width = side;
  spec.height = side * 91;
  spec.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
  spec.rows.resize(static_cast<std::size_t>(spec.width) * spec.height * 2);
  for (int y = 0; y < spec.height; ++y) {
    for (int x = 0; x < side; ++x) {
      std::uint8_t* p = &spec.rows[(static_cast<std::size_t>(y) * side + x) * 2];
      p[0] = static_cast<std::uint8_t>(knobGrey(y / side));
      p[1] = 255;
      if (y % side == 0 && x == 0) p[1] = 0;
      if (y % side == 0 && x == 1) p[0] = 200, p[1] = 128;
    }
  }
  return encodePng(spec);
}

// Forty rows make two 20-row frames; y / 20 is 0 for the upper frame and 1 for the lower.
std::vector<std::uint8_t> buttonStrip(int id, int width) {
  PngSpec spec;
  spec.width = width;
  spec.height = 40;
  spec.colourType = PNG_COLOR_TYPE_RGBA;
  spec.rows.resize(static_cast<std::size_t>(width) * 40 * 4);
  for (int y = 0; y < 40; ++y) {
    const std::uint32_t c = buttonColour(id, y / 20);
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &spec.rows[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(c >> 16);
      p[1] = static_cast<std::uint8_t>(c >> 8);
      p[2] = static_cast<std::uint8_t>(c);
      p[3] = 255;
    }
  }
  return encodePng(spec);
}

bool listed(const std::vector<int>& ids, int id) {
  for (int i : ids) {
    if (i == id) return true;
  }
  return false;
}

}  // namespace

// Makes 128 as a 780 × 200 BMP, then 129 and 130 as knob strips with sides 46 and 80. Ids 131 to
// 140 are button strips, 60 wide for 137 to 139 and 40 otherwise.
void addAll(ResourceTableBuilder& builder, const std::vector<int>& missing) {
  if (!listed(missing, 128)) {
    std::vector<std::uint8_t> bgra(780 * 200 * 4);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 780; ++x) {
        const std::uint32_t p = backgroundPixel(x, y);
        for (int c = 0; c < 4; ++c) {
          // Writes the 0xAARRGGBB word little-endian, giving b, g, r, a order as encodeBmp
          // expects.
          bgra[(static_cast<std::size_t>(y) * 780 + x) * 4 + c] =
              static_cast<std::uint8_t>(p >> (8 * c));
        }
      }
    }
    builder.add(128, VSTGUI::kResourceTypeBitmap, encodeBmp(780, 200, bgra));
  }
  if (!listed(missing, 129)) builder.add(129, VSTGUI::kResourceTypePng, knobStrip(46));
  if (!listed(missing, 130)) builder.add(130, VSTGUI::kResourceTypePng, knobStrip(80));
  for (int id = 131; id <= 140; ++id) {
    if (listed(missing, id)) continue;
    const int width = id >= 137 && id <= 139 ? 60 : 40;
    builder.add(id, VSTGUI::kResourceTypePng, buttonStrip(id, width));
  }
}

}  // namespace editor_images

// The table in force is saved before this one is installed and put back by the destructor, so
// nested scopes must end in reverse order.
ScopedResourceTable::ScopedResourceTable(const VSTGUI::ResourceTable* table)
    : previous(VSTGUI::getResourceTable()) {
  VSTGUI::setResourceTable(table);
}

ScopedResourceTable::~ScopedResourceTable() { VSTGUI::setResourceTable(previous); }

}  // namespace fixtures
