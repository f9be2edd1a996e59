/*
 * Draws in layers: background image or back colour, then outline, then the value as text. Each
 * layer is skipped by its style bit.
 */
#include "gui/cparamdisplay.h"

#include <cstdio>

#include "gui/cbitmap.h"
#include "gui/cdrawcontext.h"

namespace VSTGUI {

// No listener and tag -1, since the read-out only shows values.
CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, int style)
    : CControl(size, nullptr, -1, background), style(style) {}

std::string CParamDisplay::text() const {
  char buffer[64];
  // Two decimals with a minimum width of two characters; for example, 0.5 gives "0.50" and -1
  // gives "-1.00".
  std::snprintf(buffer, sizeof buffer, "%2.2f", static_cast<double>(value));
  return buffer;
}

void CParamDisplay::draw(CDrawContext* context) {
  if (context == nullptr) return;
  // The image, when set, replaces the back colour.
  if ((style & kNoBackgroundStyle) == 0) {
    if (bitmap != nullptr) {
      bitmap->draw(context, size, CPoint());
    } else {
      context->fillRect(size, backColour);
    }
  }
  if ((style & kNoFrameStyle) == 0) context->frameRect(size, frameColour);
  if ((style & kNoTextStyle) == 0) {
    context->drawCentredString(text().c_str(), size, font, fontColour);
  }
}

}  // namespace VSTGUI
