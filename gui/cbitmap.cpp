/*
 * Decodes one resource image at construction and wraps its pixel buffer in a cairo image surface
 * that uses the same memory. The surface is destroyed in the destructor, which only forget()
 * reaches once the reference count falls to zero. Static counters track bitmaps alive and images
 * decoded.
 */
#include "gui/cbitmap.h"

#include <cairo.h>

#include "gui/cdrawcontext.h"

namespace VSTGUI {

std::atomic<int> CBitmap::live{0};
std::atomic<long> CBitmap::decodes{0};

CBitmap::CBitmap(int resourceId)
    : resourceId(resourceId), image(loadResourceImage(getResourceTable(), resourceId)) {
  ++live;
  ++decodes;
  // An empty decode leaves surface null, so draw() does nothing for this bitmap.
  if (!image.empty()) {
    surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_ARGB32, image.width,
        image.height, image.width * 4);
  }
}

CBitmap::~CBitmap() {
  if (surface != nullptr) cairo_surface_destroy(surface);
  --live;
}

void CBitmap::forget() {
  if (--references == 0) delete this;
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset) const {
  if (surface == nullptr || context == nullptr) return;
  context->drawImage(surface, dest, offset, image.hasAlpha);
}

}  // namespace VSTGUI
