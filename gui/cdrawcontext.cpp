/*
 * Wraps a cairo context on a target surface. Each drawing method saves and restores the cairo
 * state, so operator, source and clip settings do not carry over between calls. setClip is the
 * exception: its clip stays until the next setClip. The font options are set once, in the
 * constructor.
 */
#include "gui/cdrawcontext.h"

#include <cairo.h>

#include <cmath>

namespace VSTGUI {
namespace {

// Scales 0–255 to cairo's 0–1 range; for example, 127 becomes about 0.498.
void setColour(cairo_t* cr, const CColor& c) {
  cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
}

}  // namespace

CDrawContext::CDrawContext(cairo_surface_t* target) : cr(cairo_create(target)) {
  // Text looks the same on every machine: greyscale anti-aliasing, no hinting.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

CDrawContext::~CDrawContext() { cairo_destroy(cr); }

void CDrawContext::setClip(const CRect& area) {
  // cairo_clip intersects with any existing clip, so without this reset successive areas would
  // shrink to their overlap.
  cairo_reset_clip(cr);
  if (area.isEmpty()) return;
  cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
  cairo_clip(cr);
}

void CDrawContext::drawImage(cairo_surface_t* source, const CRect& dest, const CPoint& offset,
                             bool blend) {
  cairo_save(cr);
  // SOURCE replaces the destination pixels, alpha included; OVER blends onto them.
  cairo_set_operator(cr, blend ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source, dest.left - offset.x, dest.top - offset.y);
  // Pixels beyond the image's edge stay untouched rather than cleared.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_NONE);
  // The shifted image lies from dest.left - offset.x for the image's width; the same holds
  // vertically.
  const int imageRight = dest.left - offset.x + cairo_image_surface_get_width(source);
  const int imageBottom = dest.top - offset.y + cairo_image_surface_get_height(source);
  // Under SOURCE, filling past the image would clear pixels, so the fill is cut to where the image
  // lies. Example: dest (10,10,60,40), offset (0,100), image 120 high spans y -90 to 30, so rows
  // 30–39 stay untouched.
  const CRect area =
      dest.intersection(CRect(dest.left - offset.x, dest.top - offset.y, imageRight, imageBottom));
  // Empty when the offset points past the image's edge.
  if (!area.isEmpty()) {
    cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void CDrawContext::fillRect(const CRect& area, const CColor& colour) {
  cairo_save(cr);
  setColour(cr, colour);
  cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
  cairo_fill(cr);
  cairo_restore(cr);
}

void CDrawContext::frameRect(const CRect& area, const CColor& colour) {
  // An empty area would give a negative stroke width and height, so it is skipped.
  if (area.isEmpty()) return;
  cairo_save(cr);
  setColour(cr, colour);
  cairo_set_line_width(cr, 1.0);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Centred on the outermost pixel row and column, so it covers whole pixels.
  cairo_rectangle(cr, area.left + 0.5, area.top + 0.5, area.width() - 1.0, area.height() - 1.0);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void CDrawContext::drawCentredString(const char* text, const CRect& area, CFont font,
                                     const CColor& colour) {
  const CFontDesc& desc = standardFont(font);
  cairo_save(cr);
  cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
  // Keeps long text from spilling out of area; the restore below removes this clip.
  cairo_clip(cr);
  cairo_select_font_face(cr, desc.family, CAIRO_FONT_SLANT_NORMAL,
                         desc.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, desc.height);
  // A null text draws as an empty string.
  const char* shown = text == nullptr ? "" : text;
  cairo_text_extents_t textExtents;
  cairo_font_extents_t fontExtents;
  cairo_text_extents(cr, shown, &textExtents);
  cairo_font_extents(cr, &fontExtents);
  // Whole-pixel positions keep the glyphs as sharp as the font allows.
  const double x = std::round(area.left + (area.width() - textExtents.x_advance) / 2.0);
  // Centres the ascent-to-descent box vertically. Example: top 0, height 20, ascent 11, descent 3
  // gives a baseline of 14.
  const double baseline =
      std::round(area.top + (area.height() + fontExtents.ascent - fontExtents.descent) / 2.0);
  setColour(cr, colour);
  cairo_move_to(cr, x, baseline);
  cairo_show_text(cr, shown);
  cairo_restore(cr);
}

}  // namespace VSTGUI
