#pragma once
// Serif lettering for the panel and the keys, placed by baseline and ink centre.

#include <cairo.h>

namespace kelvara::artwork {

enum class Weight { regular, bold };

// Every word is set in this face; fontconfig must find it, not a substitute.
inline constexpr const char* serifFamily = "Liberation Serif";

// Throws when fontconfig would substitute another family for `family`.
void requireFontFamily(const char* family);

// Selects the serif face with the hinting that keeps small text crisp.
void selectSerif(cairo_t* cr, Weight weight, double pixelSize);

// Height of the capitals of the selected face, in pixels.
double capitalHeight(cairo_t* cr);

// Draws `text` with its ink centred on x = centreX and its baseline at `baseline`, using the
// current source. Extra `tracking` pixels go between letters.
void drawCentred(cairo_t* cr, const char* text, double centreX, double baseline,
                 double tracking = 0.0);

}  // namespace kelvara::artwork
