// An image of the library's resources, shared by reference count: whoever
// keeps a pointer calls remember(), and forget() when done; the last forget()
// frees it.
#pragma once

#include <atomic>
#include <cstdint>

#include "gui/crect.h"
#include "gui/image_loader.h"

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CDrawContext;

class CBitmap {
 public:
  // Loads resource id from the kit's resource table, with one reference.
  explicit CBitmap(int resourceId);
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  void remember() { ++references; }
  void forget();
  int getNbReference() const { return references; }

  int getWidth() const { return image.width; }
  int getHeight() const { return image.height; }
  int getResourceId() const { return resourceId; }
  bool hasAlpha() const { return image.hasAlpha; }
  const PixelImage& pixels() const { return image; }

  // Draws the part of the image that starts at offset into dest: blended
  // over what is there when the image has alpha, copied when it is opaque.
  void draw(CDrawContext* context, const CRect& dest, const CPoint& offset) const;

  // Bitmaps alive in the process, and images decoded so far (for leak and reload checks).
  static int liveCount() { return live; }
  static long decodeCount() { return decodes; }

 private:
  ~CBitmap();

  int resourceId;
  int references = 1;
  PixelImage image;
  cairo_surface_t* surface = nullptr;

  static std::atomic<int> live;
  static std::atomic<long> decodes;
};

}  // namespace VSTGUI
