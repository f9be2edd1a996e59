/*
 * Sets the panel's lettering with cairo's text API. requireFontFamily checks that the font is
 * really installed, selectSerif picks face, size and hinting, and drawCentred places text one
 * letter at a time, with optional extra spacing, so that its ink is centred on a point.
 */
#include "tools/artwork/lettering.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace kelvara::artwork {

void requireFontFamily(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  // fontconfig substitutes another family when the requested one is missing, so the matched family
  // name is compared with the request below.
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string found;
  FcChar8* matchedFamily = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
    found = reinterpret_cast<const char*>(matchedFamily);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  if (found != family)
    throw std::runtime_error(std::string("font family \"") + family +
                             "\" is not installed (fontconfig offers \"" + found +
                             "\"); install fonts-liberation");
}

void selectSerif(cairo_t* cr, Weight weight, double pixelSize) {
  cairo_select_font_face(
      cr, serifFamily, CAIRO_FONT_SLANT_NORMAL,
      weight == Weight::bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, pixelSize);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  // Full hinting snaps small letters to the pixel grid; large ones keep their true shapes.
  cairo_font_options_set_hint_style(
      options, pixelSize < 15.0 ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_SLIGHT);
  // Hinted metrics round advances to whole pixels, so a pen that starts on a whole pixel stays on
  // one.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

double capitalHeight(cairo_t* cr) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "H", &extents);
  // y_bearing is negative above the baseline, so its negation is the height of H.
  return -extents.y_bearing;
}

namespace {

// Horizontal extent of the ink when the text is set letter by letter from pen position 0.
struct InkSpan {
  double left = 0, right = 0;
};

InkSpan inkSpan(cairo_t* cr, const char* text, double tracking) {
  InkSpan span;
  bool first = true;
  double pen = 0;
  for (const char* c = text; *c; ++c) {
    const char letter[2] = {*c, 0};
    cairo_text_extents_t e;
    cairo_text_extents(cr, letter, &e);
    // Letters with no ink, such as a space, still advance the pen but do not widen the span. Text
    // with no ink at all gives a span from 0 to 0.
    if (e.width > 0) {
      const double left = pen + e.x_bearing, right = left + e.width;
      span.left = first ? left : std::fmin(span.left, left);
      span.right = first ? right : std::fmax(span.right, right);
      first = false;
    }
    // Tracking follows every letter, the last included, but only ink counts toward the span, so
    // the trailing tracking does not move the centre.
    pen += e.x_advance + tracking;
  }
  return span;
}

}  // namespace

void drawCentred(cairo_t* cr, const char* text, double centreX, double baseline, double tracking) {
  // Start on a whole pixel so that hinted letters stay sharp.
  const InkSpan span = inkSpan(cr, text, tracking);
  // Example: ink from 0.5 to 30.5 centred at 20 gives round(4.5) = 5. The loop below repeats
  // inkSpan's pen steps, so the ink lands where it was measured.
  double pen = std::round(centreX - 0.5 * (span.left + span.right));
  for (const char* c = text; *c; ++c) {
    const char letter[2] = {*c, 0};
    cairo_text_extents_t e;
    cairo_text_extents(cr, letter, &e);
    cairo_move_to(cr, pen, baseline);
    cairo_show_text(cr, letter);
    pen += e.x_advance + tracking;
  }
}

}  // namespace kelvara::artwork
