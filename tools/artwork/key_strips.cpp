/*
 * Paints the two-frame key images, one strip per entry of the designs table: the upper frame shows
 * the key off and the lower one on. paintStrip confines the context to each frame in turn, paints
 * the body, then either a word or a filter curve, and finally softens the four corners directly in
 * the pixels. faceColours picks the face and bevel colours from the frame's state and the design's
 * lamp colour.
 */
#include "tools/artwork/key_strips.h"

#include <cmath>
#include <utility>

#include "tools/artwork/lettering.h"

namespace kelvara::artwork {

namespace {

enum class Legend { highPass, bell, shelf, lowPass, word };
enum class Lit { paleYellow, red };

struct KeyDesign {
  int imageId;
  int width;
  Legend legend;
  const char* offWord;  // words for Legend::word
  const char* onWord;
  Lit lit;
};

// Every curve legend sits on a 40-wide key, which is the width paintCurve's fixed coordinates are
// laid out for. The two words differ only in the last entry, whose lettering changes with the
// state.
constexpr KeyDesign designs[] = {
    {131, 40, Legend::highPass, nullptr, nullptr, Lit::paleYellow},
    {132, 40, Legend::bell, nullptr, nullptr, Lit::paleYellow},
    {133, 40, Legend::shelf, nullptr, nullptr, Lit::paleYellow},
    {134, 40, Legend::lowPass, nullptr, nullptr, Lit::paleYellow},
    {135, 40, Legend::word, "Boost", "Boost", Lit::paleYellow},
    {136, 40, Legend::word, "Over", "Over", Lit::red},
    {137, 60, Legend::word, "Bypass", "Bypass", Lit::paleYellow},
    {138, 60, Legend::word, "Mono", "Mono", Lit::paleYellow},
    {139, 60, Legend::word, "Phase", "Phase", Lit::paleYellow},
    {140, 40, Legend::word, "Off", "On", Lit::paleYellow},
};

struct Colour {
  double r, g, b;
};

struct FaceColours {
  Colour top, bottom, bevelLight, bevelDark;
};

FaceColours faceColours(bool on, Lit lit) {
  // Off keys are grey whatever their lamp colour.
  if (!on) return {{226, 226, 226}, {198, 198, 198}, {248, 248, 248}, {132, 132, 132}};
  if (lit == Lit::red) return {{240, 78, 62}, {198, 32, 26}, {255, 150, 132}, {120, 18, 14}};
  return {{255, 248, 196}, {241, 226, 150}, {255, 255, 232}, {160, 146, 90}};
}

void setSource(cairo_t* cr, Colour c) { setColour(cr, c.r, c.g, c.b); }

void line(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// Body of one frame: a dark rim, a one-pixel bevel lit from the top left and a shaded face.
void paintBody(cairo_t* cr, int width, bool on, Lit lit) {
  const FaceColours c = faceColours(on, lit);
  const double w = width, h = keyFrameHeight;

  setGrey(cr, 58);
  // Fills the whole clipped frame. The face below covers all but the outer pixel, leaving a
  // one-pixel rim of grey 58.
  cairo_paint(cr);

  // The gradient runs from y 1 to y h - 1, the span of the face rectangle.
  cairo_pattern_t* face = cairo_pattern_create_linear(0, 1, 0, h - 1);
  cairo_pattern_add_color_stop_rgb(face, 0, c.top.r / 255, c.top.g / 255, c.top.b / 255);
  cairo_pattern_add_color_stop_rgb(face, 1, c.bottom.r / 255, c.bottom.g / 255, c.bottom.b / 255);
  cairo_rectangle(cr, 1, 1, w - 2, h - 2);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);

  if (on && lit == Lit::red) {
    // A lamp glows from its middle.
    cairo_pattern_t* glow = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.55, 0.45, 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.55, 0.45, 0.0);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
  }

  cairo_set_line_width(cr, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  setSource(cr, c.bevelLight);
  // Coordinates ending in .5 centre each one-pixel line on a pixel row or column, so y 1.5 fills
  // exactly row 1. The light lines stop short of the far edges, while the dark ones run on into
  // the top-right and bottom-left corners.
  line(cr, 1, 1.5, w - 2, 1.5);
  line(cr, 1.5, 1, 1.5, h - 2);
  setSource(cr, c.bevelDark);
  line(cr, 1, h - 1.5, w - 1, h - 1.5);
  line(cr, w - 1.5, 1, w - 1.5, h - 1);
}

void paintCurve(cairo_t* cr, Legend legend) {
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setGrey(cr, 0);
  // These values centre the 1.5-pixel strokes on pixel rows 5, 10 and 15 of the 20-pixel frame.
  const double top = 5.5, middle = 10.5, bottom = 15.5;
  switch (legend) {
    case Legend::highPass:
      cairo_move_to(cr, 9, bottom);
      cairo_curve_to(cr, 12, 8.5, 14, top, 19, top);
      cairo_line_to(cr, 31, top);
      break;
    case Legend::lowPass:
      cairo_move_to(cr, 9, top);
      cairo_line_to(cr, 21, top);
      cairo_curve_to(cr, 26, top, 28, 8.5, 31, bottom);
      break;
    case Legend::bell:
      cairo_move_to(cr, 8, middle);
      cairo_line_to(cr, 15, middle);
      cairo_line_to(cr, 20, top);
      cairo_line_to(cr, 25, middle);
      cairo_line_to(cr, 20, bottom);
      cairo_line_to(cr, 15, middle);
      // Jumps back to the diamond's right corner so the tail starts there and not where the
      // diamond closed.
      cairo_move_to(cr, 25, middle);
      cairo_line_to(cr, 32, middle);
      break;
    case Legend::shelf:
      cairo_move_to(cr, 8, middle);
      cairo_line_to(cr, 17, middle);
      cairo_curve_to(cr, 21, middle, 23, top, 27, top);
      cairo_line_to(cr, 32, top);
      cairo_move_to(cr, 17, middle);
      cairo_curve_to(cr, 21, middle, 23, bottom, 27, bottom);
      cairo_line_to(cr, 32, bottom);
      break;
    // paintStrip never calls paintCurve for word legends; this case would stroke an empty path.
    case Legend::word: break;
  }
  cairo_stroke(cr);
}

void paintWord(cairo_t* cr, int width, const char* word) {
  selectSerif(cr, Weight::bold, 12.0);
  // Puts the middle of the capitals on the frame's middle, snapped to a whole pixel: a cap height
  // of 8.6 gives round(10 + 4.3) = 14.
  const double baseline = std::round(0.5 * keyFrameHeight + 0.5 * capitalHeight(cr));
  setGrey(cr, 0);
  drawCentred(cr, word, 0.5 * width, baseline);
}

// The corners are left slightly translucent so the key sits softly on the panel.
void softenCorners(Canvas& canvas, int frameTop) {
  const int right = canvas.width() - 1, bottom = frameTop + keyFrameHeight - 1;
  for (auto [x, y] : {std::pair{0, frameTop}, std::pair{right, frameTop}, std::pair{0, bottom},
                      std::pair{right, bottom}}) {
    // pixel and setPixel work in canvas coordinates, not the translated ones, which is why
    // frameTop is passed in. The colour stays as it is; only alpha drops to 220, and setPixel
    // premultiplies again.
    Rgba p = canvas.pixel(x, y);
    p.a = 220;
    canvas.setPixel(x, y, p);
  }
}

Canvas paintStrip(const KeyDesign& design) {
  Canvas canvas(design.width, 2 * keyFrameHeight);
  cairo_t* cr = canvas.cr();
  for (int frame = 0; frame < 2; ++frame) {
    const bool on = frame == 1;
    cairo_save(cr);
    // Each frame is drawn in coordinates local to its 20-pixel band. The clip keeps paintBody's
    // cairo_paint from covering the other frame.
    cairo_translate(cr, 0, frame * keyFrameHeight);
    cairo_rectangle(cr, 0, 0, design.width, keyFrameHeight);
    cairo_clip(cr);
    paintBody(cr, design.width, on, design.lit);
    if (design.legend == Legend::word)
      paintWord(cr, design.width, on ? design.onWord : design.offWord);
    else
      paintCurve(cr, design.legend);
    // Restoring removes the translation and clip before the next frame. Without it the second
    // translation would add to the first, and the second clip would intersect the first and leave
    // nothing.
    cairo_restore(cr);
    softenCorners(canvas, frame * keyFrameHeight);
  }
  return canvas;
}

}  // namespace

std::vector<KeyStrip> paintKeyStrips() {
  std::vector<KeyStrip> strips;
  // Strips come out in the order of the designs table, which is id order.
  for (const KeyDesign& design : designs) strips.push_back({design.imageId, paintStrip(design)});
  return strips;
}

}  // namespace kelvara::artwork
