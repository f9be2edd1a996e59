/*
 * Wraps an ARGB32 cairo image surface and its context, which are owned together and released in
 * the destructor. pixel and setPixel read and write the surface memory directly. They flush first,
 * and setPixel marks the pixel dirty afterwards, so direct access and cairo drawing can be mixed
 * in any order. straightPixels is built on pixel for the file writers.
 */
#include "tools/artwork/canvas.h"

#include <stdexcept>
#include <utility>

namespace kelvara::artwork {

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
  // cairo reports a failed creation as a status on the returned surface, not as a null pointer.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot create a cairo surface");
  cr_ = cairo_create(surface_);
}

Canvas::~Canvas() {
  if (cr_) cairo_destroy(cr_);
  if (surface_) cairo_surface_destroy(surface_);
}

Canvas::Canvas(Canvas&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      surface_(std::exchange(other.surface_, nullptr)),
      cr_(std::exchange(other.cr_, nullptr)) {}

// Swapping hands this object's old surface and context to other, whose destructor then releases
// them.
Canvas& Canvas::operator=(Canvas&& other) noexcept {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(surface_, other.surface_);
  std::swap(cr_, other.cr_);
  return *this;
}

namespace {

// cairo keeps ARGB32 as native-endian 32-bit words.
std::uint32_t* wordAt(cairo_surface_t* surface, int x, int y) {
  unsigned char* row =
      cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  return reinterpret_cast<std::uint32_t*>(row) + x;
}

std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
  // Rounds to nearest: channel 100 at alpha 128 gives (25500 + 64) / 128 = 199. The only caller
  // passes alpha above zero.
  return static_cast<std::uint8_t>((channel * 255 + alpha / 2) / alpha);
}

}  // namespace

Rgba Canvas::pixel(int x, int y) const {
  cairo_surface_flush(surface_);
  const std::uint32_t word = *wordAt(surface_, x, y);
  const std::uint32_t a = word >> 24;
  if (a == 0) return {};
  return {unpremultiply((word >> 16) & 0xff, a), unpremultiply((word >> 8) & 0xff, a),
          unpremultiply(word & 0xff, a), static_cast<std::uint8_t>(a)};
}

void Canvas::setPixel(int x, int y, Rgba c) {
  cairo_surface_flush(surface_);
  // Rounds to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100, which unpremultiply turns
  // back into 199.
  auto premultiplied = [&](std::uint8_t v) { return (std::uint32_t{v} * c.a + 127) / 255; };
  *wordAt(surface_, x, y) = (std::uint32_t{c.a} << 24) | (premultiplied(c.r) << 16) |
                            (premultiplied(c.g) << 8) | premultiplied(c.b);
  cairo_surface_mark_dirty_rectangle(surface_, x, y, 1, 1);
}

std::vector<Rgba> Canvas::straightPixels() const {
  std::vector<Rgba> out;
  out.reserve(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out.push_back(pixel(x, y));
  return out;
}

void setGrey(cairo_t* cr, double grey, double alpha) { setColour(cr, grey, grey, grey, alpha); }

void setColour(cairo_t* cr, double r, double g, double b, double alpha) {
  cairo_set_source_rgba(cr, r / 255.0, g / 255.0, b / 255.0, alpha);
}

}  // namespace kelvara::artwork
