/*
 * Builds a picture of the editor from the painted images. paintWindow draws one window into a
 * panel-sized canvas: the background first, then one frame of a knob or key strip clipped into
 * each control's rectangle, then black read-out boxes with green text. writePreview calls it
 * twice, first with the initial settings and then with the swept ones, and copies each result onto
 * a grey sheet at twice the size, one window above the other. The sheet is written as an RGBA PNG.
 */
#include "tools/artwork/preview.h"

#include <array>
#include <cmath>

#include "parameters/parameter_table.h"
#include "tools/artwork/image_files.h"
#include "tools/artwork/knob_strip.h"
#include "tools/artwork/layout.h"

namespace kelvara::artwork {

namespace {

// Shows frame `frame` of a strip with frames of the rectangle's size at that rectangle.
void placeFrame(cairo_t* cr, const Canvas& strip, const Rect& r, int frame) {
  cairo_save(cr);
  cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
  cairo_clip(cr);
  // The frames of a strip are stacked vertically, so moving the source up by frame × height brings
  // that frame into the clipped rectangle; frame 3 of 46-pixel frames puts strip row 138 at r.top.
  cairo_set_source_surface(cr, strip.surface(), r.left, r.top - frame * r.height());
  cairo_paint(cr);
  cairo_restore(cr);
}

// Floors value × (knobFrameCount − 1), so only a value of exactly 1 reaches the last frame; with
// 65 frames, 0.5 gives frame 32.
int knobFrame(double value) { return static_cast<int>(std::floor(value * (knobFrameCount - 1))); }

// Read-outs as the editor draws them: green on black in a grey frame.
void placeReadOut(cairo_t* cr, const Rect& r, const char* text) {
  cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
  setGrey(cr, 0);
  cairo_fill(cr);
  // The half-pixel inset puts the 1-pixel stroke on whole pixels just inside the filled box, so
  // the frame is drawn sharp instead of smeared over two rows.
  cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.width() - 1, r.height() - 1);
  setGrey(cr, 127);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  // Subtracting the bearing and half the inked width centres the ink, not the advance; the
  // baseline sits 4 pixels below the box's centre, and rounding keeps the glyphs on whole pixels.
  cairo_move_to(cr, std::round(r.centreX() - e.x_bearing - e.width / 2),
                std::round(r.centreY() + 4));
  setColour(cr, 0, 255, 0);
  cairo_show_text(cr, text);
}

void paintWindow(cairo_t* cr, const Artwork& art, bool initial) {
  cairo_set_source_surface(cr, art.background.surface(), 0, 0);
  cairo_paint(cr);

  // In the second window the knobs take frames 0, 45 and 90 in turn, chosen by the knob's position
  // modulo 3.
  constexpr std::array<int, 3> sweep{0, 45, 90};
  for (std::size_t i = 0; i < layout::kKnobs.size(); ++i) {
    const layout::ControlPlace& knob = layout::kKnobs[i];
    const Canvas& strip = knob.image == layout::kSmallKnobImage ? art.smallKnob : art.largeKnob;
    placeFrame(cr, strip, knob.rect,
               initial ? knobFrame(parameterRow(knob.index).defaultValue) : sweep[i % 3]);
  }

  for (const KeyPlace& place : keys) {
    // A key place whose image matches no strip draws nothing.
    for (const KeyStrip& strip : art.keys) {
      if (strip.imageId != place.image) continue;
      // In the initial window a key shows its on frame only when its parameter defaults to exactly
      // 1; in the other window every key shows frame 1.
      const bool on = !initial || parameterRow(place.index).defaultValue == 1.0f;
      placeFrame(cr, strip.canvas, place.rect, on ? 1 : 0);
    }
  }

  // Fixed texts, the i-th shown in the i-th read-out rectangle.
  constexpr std::array<const char*, 13> initialTexts{"1.00",   "0.41",   "5.50",  "20.00", "0.00",
                                                     "0.00",   "0.00",   "5.00",  "1.94",  "0.00",
                                                     "-61.09", "-77.40", "176.40"};
  constexpr std::array<const char*, 13> otherTexts{"20.00",   "20.00",  "20.00", "1.20",  "-12.00",
                                                   "15.00",   "8.00",   "10.00", "24.00", "-40.00",
                                                   "-120.00", "-96.00", "882.00"};
  for (std::size_t i = 0; i < readOuts.size(); ++i)
    placeReadOut(cr, readOuts[i], initial ? initialTexts[i] : otherTexts[i]);
}

}  // namespace

void writePreview(const std::filesystem::path& path, const Artwork& artwork) {
  constexpr int scale = 2, gap = 8;
  // The window canvas is reused for both passes; each pass paints the background across it first.
  Canvas window(panelWidth, panelHeight);
  // Two panels plus the gap, all times the scale; a panel 300 high would give (600 + 8) × 2 = 1216
  // rows.
  Canvas sheet(panelWidth * scale, (2 * panelHeight + gap) * scale);
  cairo_t* cr = sheet.cr();
  setGrey(cr, 40);
  cairo_paint(cr);
  for (int i = 0; i < 2; ++i) {
    paintWindow(window.cr(), artwork, i == 0);
    // Completes the drawing into the window's surface before that surface is used as a source.
    cairo_surface_flush(window.surface());
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    // Under the scale this offset is in panel pixels, so the second window starts panelHeight +
    // gap below the first.
    cairo_set_source_surface(cr, window.surface(), 0, i * (panelHeight + gap));
    // Nearest filtering turns each pixel into a hard 2×2 block instead of blurring it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  writeRgbaPng(path, sheet);
}

}  // namespace kelvara::artwork
