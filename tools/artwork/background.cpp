/*
 * Paints the editor's panel background onto a Canvas. paintMetal first sets every pixel to a
 * brushed-metal tone taken from a fixed pseudo-random sequence. The remaining layers then draw
 * over it through the canvas's cairo context: engraved section outlines, the bevelled panel edge,
 * slotted screws, knob shadows with read-out insets, and the printed captions. Positions and sizes
 * come from the shared layout tables (sections, screws, knobs, read-outs, panel size). The text
 * helpers select the serif face and centre the words.
 */
#include "tools/artwork/background.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "tools/artwork/knob_strip.h"
#include "tools/artwork/layout.h"
#include "tools/artwork/lettering.h"

namespace kelvara::artwork {

namespace {

// splitmix64: a fixed sequence, so every run paints the same grain.
class Grain {
 public:
  explicit Grain(std::uint64_t seed) : state_(seed) {}
  double uniform() {  // -1 .. 1
    // Each call advances the state by a fixed odd constant and mixes the result, so the sequence
    // depends only on the seed and the number of calls made so far.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    // The top 53 bits divided by 2^52 give 0 up to just under 2; subtracting 1 gives -1 up to just
    // under 1. For example, z >> 11 equal to 2^52 yields 0.0.
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 52) - 1.0;
  }
  // A sum of three uniforms lies in -3..3 and clusters near zero; dividing by 1.7 gives about
  // -1.76..1.76.
  double bell() { return (uniform() + uniform() + uniform()) / 1.7; }  // roughly unit spread

 private:
  std::uint64_t state_;
};

constexpr double pi = std::numbers::pi;

// Brushed metal: long horizontal streaks over a tone that darkens to the right.
void paintMetal(Canvas& canvas) {
  // The grain is drawn in a fixed order: row tone, then knots, then one value per pixel. Changing
  // the seed or reordering any of these calls changes the whole texture.
  Grain grain(0x4b656c76617261ull);
  const int w = canvas.width(), h = canvas.height();
  // Reused for every row; the knot loop below overwrites every element from 0 to w-1 before the
  // row is read.
  std::vector<double> streak(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    const double rowTone = 1.6 * grain.bell();
    // Each row wanders slowly along x between random knots.
    int knotX = 0;
    double knotValue = 2.2 * grain.bell();
    while (knotX < w) {
      // 0.5 + 0.5 * uniform lies in 0..1 and truncation gives 0..39, so a span is 24 to 63 pixels.
      const int span = 24 + static_cast<int>(40.0 * (0.5 + 0.5 * grain.uniform()));
      const double nextValue = 2.2 * grain.bell();
      // The last span is cut off at the right edge.
      for (int i = 0; i < span && knotX + i < w; ++i) {
        // A raised cosine eases from knotValue at i = 0 towards nextValue; the next span starts
        // exactly at nextValue, so the streak has no steps. With span 40 and i = 20, t is 0.5.
        const double t = 0.5 - 0.5 * std::cos(pi * i / span);
        streak[static_cast<std::size_t>(knotX + i)] = knotValue + (nextValue - knotValue) * t;
      }
      knotX += span;
      knotValue = nextValue;
    }
    for (int x = 0; x < w; ++x) {
      const double across = static_cast<double>(x) / (w - 1);
      const double down = static_cast<double>(y) / (h - 1);
      // The tone falls 21 from left to right, 3 from top to bottom, and the row tone, streak and
      // per-pixel noise are added. At x halfway across, pow(0.5, 1.35) is about 0.39, which
      // darkens the tone by about 8.
      const double tone = 205.0 - 21.0 * std::pow(across, 1.35) - 3.0 * down + rowTone +
                          streak[static_cast<std::size_t>(x)] + 0.7 * grain.uniform();
      const auto level = [](double v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0)));
      };
      // Rounded and clamped to 0..255. The first channel sits 1 below the middle one and the third
      // 1.5 above it, all fully opaque.
      canvas.setPixel(x, y, {level(tone - 1.0), level(tone), level(tone + 1.5), 255});
    }
  }
}

void roundedRectangle(cairo_t* cr, double left, double top, double right, double bottom,
                      double radius) {
  // Starting a new sub-path stops the first arc being joined by a line to a previous current
  // point. The corners then run clockwise from the top right.
  cairo_new_sub_path(cr);
  cairo_arc(cr, right - radius, top + radius, radius, -pi / 2, 0);
  cairo_arc(cr, right - radius, bottom - radius, radius, 0, pi / 2);
  cairo_arc(cr, left + radius, bottom - radius, radius, pi / 2, pi);
  cairo_arc(cr, left + radius, top + radius, radius, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

// One-pixel dark outline with a faint light line beside it, as if engraved.
void paintSections(cairo_t* cr) {
  cairo_set_line_width(cr, 1);
  for (const Rect& s : sections) {
    // The light line is offset one pixel right and down and drawn first, so the dark line on top
    // leaves it visible only beside it. The .5 offsets put the 1-pixel strokes on pixel centres.
    roundedRectangle(cr, s.left + 1.5, s.top + 1.5, s.right + 1.5, s.bottom + 1.5, 6);
    setGrey(cr, 255, 0.45);
    cairo_stroke(cr);
    roundedRectangle(cr, s.left + 0.5, s.top + 0.5, s.right + 0.5, s.bottom + 0.5, 6);
    setGrey(cr, 62);
    cairo_stroke(cr);
  }
}

void paintPanelEdge(cairo_t* cr) {
  cairo_set_line_width(cr, 1);
  setGrey(cr, 255, 0.55);  // lit upper and left edges
  cairo_move_to(cr, 1, 1.5);
  cairo_line_to(cr, panelWidth - 1, 1.5);
  cairo_move_to(cr, 1.5, 1);
  cairo_line_to(cr, 1.5, panelHeight - 1);
  cairo_stroke(cr);
  setGrey(cr, 0, 0.22);  // shaded lower and right edges
  cairo_move_to(cr, 2, panelHeight - 1.5);
  cairo_line_to(cr, panelWidth - 1, panelHeight - 1.5);
  cairo_move_to(cr, panelWidth - 1.5, 2);
  cairo_line_to(cr, panelWidth - 1.5, panelHeight - 1);
  cairo_stroke(cr);
  // The outer frame is stroked last, over the ends of the bevel lines.
  cairo_rectangle(cr, 0.5, 0.5, panelWidth - 1, panelHeight - 1);
  setGrey(cr, 48);
  cairo_stroke(cr);
}

void paintScrew(cairo_t* cr, Point at, double slotDegrees) {
  constexpr double headRadius = 4.6;
  cairo_save(cr);
  cairo_translate(cr, at.x, at.y);

  // Countersink: a dark rim, darker at the top where the head shades it.
  cairo_pattern_t* sink = cairo_pattern_create_linear(0, -6, 0, 6);
  // The gradient runs from y = -6 to 6, matching the rim radius of 4.6 + 1.4 = 6: dark at the top,
  // light at the bottom.
  cairo_pattern_add_color_stop_rgba(sink, 0, 0, 0, 0, 0.55);
  cairo_pattern_add_color_stop_rgba(sink, 1, 1, 1, 1, 0.35);
  cairo_arc(cr, 0, 0, headRadius + 1.4, 0, 2 * pi);
  cairo_set_source(cr, sink);
  cairo_fill(cr);
  cairo_pattern_destroy(sink);

  // The focus sits up and left of the centre, so the bright spot falls where the light comes from.
  cairo_pattern_t* head = cairo_pattern_create_radial(-1.6, -2.0, 0.5, 0, 0, headRadius + 0.5);
  cairo_pattern_add_color_stop_rgb(head, 0, 0.95, 0.95, 0.96);
  cairo_pattern_add_color_stop_rgb(head, 0.6, 0.72, 0.72, 0.74);
  cairo_pattern_add_color_stop_rgb(head, 1, 0.46, 0.46, 0.48);
  cairo_arc(cr, 0, 0, headRadius, 0, 2 * pi);
  cairo_set_source(cr, head);
  cairo_fill(cr);

  // Rotation turns the slot only; cairo_restore undoes it along with the translation.
  cairo_rotate(cr, slotDegrees * pi / 180.0);
  cairo_set_line_width(cr, 1.3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  setGrey(cr, 255, 0.5);
  cairo_move_to(cr, -headRadius + 0.6, 0.8);
  cairo_line_to(cr, headRadius - 0.6, 0.8);
  cairo_stroke(cr);
  setGrey(cr, 40);
  cairo_move_to(cr, -headRadius + 0.4, 0);
  cairo_line_to(cr, headRadius - 0.4, 0);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void paintScrews(cairo_t* cr) {
  // One slot angle per screw, by position. The loop reads slots[i] for each screw, so the screws
  // list must hold no more than these four.
  const double slots[] = {28, -52, 74, 12};
  for (std::size_t i = 0; i < screws.size(); ++i) paintScrew(cr, screws[i], slots[i]);
}

// Soft shadow where a knob stands on the panel, cast downwards by the light from above.
void paintKnobShadow(cairo_t* cr, const Rect& place) {
  // For a radius of 20, spread is 3.2, the centre drops 1.2, and the fade runs from radius 18 to
  // 23.2. Inside radius 18, the gradient pads at alpha 0.45 under the knob.
  const double radius = knobRadius(place.width());
  const double spread = 2.0 + 0.06 * radius;
  const double cx = place.centreX(), cy = place.centreY() + 0.06 * radius;
  cairo_pattern_t* shadow =
      cairo_pattern_create_radial(cx, cy, radius - 2, cx, cy, radius + spread);
  cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(shadow, 0.45, 0, 0, 0, 0.18);
  cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
  cairo_arc(cr, cx, cy, radius + spread, 0, 2 * pi);
  cairo_set_source(cr, shadow);
  cairo_fill(cr);
  cairo_pattern_destroy(shadow);
}

// The read-outs sit in shallow recesses: shade above and left, light below and right.
void paintInset(cairo_t* cr, const Rect& r) {
  cairo_set_line_width(cr, 1);
  setGrey(cr, 0, 0.30);
  // The top and bottom lines reach one pixel past each side, so they meet the side lines at the
  // corners.
  cairo_move_to(cr, r.left - 1, r.top - 0.5);
  cairo_line_to(cr, r.right + 1, r.top - 0.5);
  cairo_move_to(cr, r.left - 0.5, r.top);
  cairo_line_to(cr, r.left - 0.5, r.bottom);
  cairo_stroke(cr);
  setGrey(cr, 255, 0.60);
  cairo_move_to(cr, r.left - 1, r.bottom + 0.5);
  cairo_line_to(cr, r.right + 1, r.bottom + 0.5);
  cairo_move_to(cr, r.right + 0.5, r.top);
  cairo_line_to(cr, r.right + 0.5, r.bottom);
  cairo_stroke(cr);
}

void paintControlSeats(cairo_t* cr) {
  // Shadows are painted before the insets, so an inset drawn over a shadow stays crisp.
  for (const Rect& r : smallKnobs) paintKnobShadow(cr, r);
  for (const Rect& r : largeKnobs) paintKnobShadow(cr, r);
  for (const Rect& r : readOuts) paintInset(cr, r);
}

struct Caption {
  const char* text;
  double centreX;
  double capTop;  // first row of the capitals
  double size;
  Weight weight;
  double tracking;
};

constexpr double unitSize = 12.0;
constexpr double topUnitSize = 11.0;  // one row less above the filter read-outs
constexpr double captionSize = 18.5;
constexpr double smallCaptionSize = 13.5;
constexpr double headingSize = 21.0;

constexpr Caption captions[] = {
    // Left: units above the frequency read-outs and below the gain read-outs.
    {"Hz", 60, 8, topUnitSize, Weight::regular, 0},
    {"kHz", 110, 8, topUnitSize, Weight::regular, 0},
    {"kHz", 160, 8, topUnitSize, Weight::regular, 0},
    {"kHz", 210, 8, topUnitSize, Weight::regular, 0},
    {"dB", 110, 183, unitSize, Weight::regular, 0},
    {"dB", 160, 183, unitSize, Weight::regular, 0},
    {"dB", 210, 183, unitSize, Weight::regular, 0},
    {"Pre", 60, 128, captionSize, Weight::regular, 0},
    {"EQ", 60, 155, captionSize, Weight::regular, 0},
    // Middle.
    {"Fenmarrow", 389.5, 15, headingSize, Weight::bold, 1.0},
    {"dB", 389, 41, unitSize, Weight::regular, 0},
    {"dB", 480, 41, unitSize, Weight::regular, 0},
    {"BIAS", 300, 163, captionSize, Weight::regular, 0.5},
    {"DRIVE", 390, 163, captionSize, Weight::regular, 0.5},
    {"VOLUME", 480.5, 163, captionSize, Weight::regular, 0.5},
    // Right.
    {"Kelvara", 644.5, 15, headingSize, Weight::bold, 2.0},
    {"dB", 570, 77, unitSize, Weight::regular, 0},
    {"dB", 620, 77, unitSize, Weight::regular, 0},
    {"kHz", 670, 77, unitSize, Weight::regular, 0},
    {"Drift", 573, 163, smallCaptionSize, Weight::regular, 0},
    {"Noise", 623, 163, smallCaptionSize, Weight::regular, 0},
    {"Samplerate", 675, 163, smallCaptionSize, Weight::regular, 0},
};

// Three short lines squeezed between the Phase key and the Full Quality on Render key.
constexpr const char* renderNote[] = {"Max", "on", "Render"};
constexpr double renderNoteSize = 8.0;
constexpr double renderNoteCentreX = 720;
// One clear row between the lines, counting "on" by its short letters.
constexpr double renderNoteBaselines[] = {77, 82, 89};

// Dark print with a faint light edge below it.
void printText(cairo_t* cr, const char* text, double centreX, double baseline, double tracking) {
  // The light copy one row lower is drawn first; the dark text over it leaves only a faint edge
  // below.
  setGrey(cr, 255, 0.40);
  drawCentred(cr, text, centreX, baseline + 1, tracking);
  setColour(cr, 24, 24, 28);
  drawCentred(cr, text, centreX, baseline, tracking);
}

void paintLettering(cairo_t* cr) {
  for (const Caption& c : captions) {
    selectSerif(cr, c.weight, c.size);
    // The baseline is the capitals' top plus the capital height of the font just selected, rounded
    // to a whole row. If the capitals were 13.2 tall at capTop 163, the baseline would be 176.
    printText(cr, c.text, c.centreX, std::round(c.capTop + capitalHeight(cr)), c.tracking);
  }
  // The render note uses fixed baselines instead of capTop, since its three lines are placed by
  // hand.
  selectSerif(cr, Weight::regular, renderNoteSize);
  for (std::size_t i = 0; i < std::size(renderNote); ++i)
    printText(cr, renderNote[i], renderNoteCentreX, renderNoteBaselines[i], 0);
}

}  // namespace

// The order matters: the metal covers every pixel, and each later layer draws over the ones before
// it.
Canvas paintBackground() {
  Canvas canvas(panelWidth, panelHeight);
  paintMetal(canvas);
  cairo_t* cr = canvas.cr();
  paintSections(cr);
  paintPanelEdge(cr);
  paintScrews(cr);
  paintControlSeats(cr);
  paintLettering(cr);
  return canvas;
}

}  // namespace kelvara::artwork
