// Drawing onto a cairo image surface: images, filled and outlined
// rectangles, and one line of centred text.
#pragma once

#include "gui/ccolor.h"
#include "gui/cfont.h"
#include "gui/crect.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CDrawContext {
 public:
  explicit CDrawContext(cairo_surface_t* target);
  ~CDrawContext();
  CDrawContext(const CDrawContext&) = delete;
  CDrawContext& operator=(const CDrawContext&) = delete;

  // Limits all drawing to area until the next call; an empty rect clears the limit.
  void setClip(const CRect& area);

  // Source pixels from offset onwards into dest: OVER when blend, else copied.
  void drawImage(cairo_surface_t* source, const CRect& dest, const CPoint& offset, bool blend);
  void fillRect(const CRect& area, const CColor& colour);
  // A one-pixel outline along the inside of area.
  void frameRect(const CRect& area, const CColor& colour);
  // text centred horizontally and vertically in area, with no background.
  void drawCentredString(const char* text, const CRect& area, CFont font, const CColor& colour);

  cairo_t* cairo() const { return cr; }

 private:
  cairo_t* cr;
};

}  // namespace VSTGUI
