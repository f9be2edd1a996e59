#pragma once
// A cairo image surface with its drawing context, and access to its pixels.

#include <cairo.h>

#include <cstdint>
#include <vector>

namespace kelvara::artwork {

// One pixel with straight (not premultiplied) colour.
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(Canvas&& other) noexcept;
  Canvas& operator=(Canvas&& other) noexcept;
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }

  Rgba pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba colour);

  // All pixels, top row first, with the premultiplication undone.
  std::vector<Rgba> straightPixels() const;

 private:
  int width_ = 0;
  int height_ = 0;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

// Grey levels and colours are given in 0..255 throughout the artwork code.
void setGrey(cairo_t* cr, double grey, double alpha = 1.0);
void setColour(cairo_t* cr, double r, double g, double b, double alpha = 1.0);

}  // namespace kelvara::artwork
