// A numeric read-out: the value as text, "%2.2f", on one line.
#pragma once

#include <string>

#include "gui/ccolor.h"
#include "gui/ccontrol.h"
#include "gui/cfont.h"

namespace VSTGUI {

// Style bits; 0 is a filled box with a one-pixel outline and the text.
enum CParamDisplayStyle : int {
  kNoFrameStyle = 1 << 0,       // no outline
  kNoBackgroundStyle = 1 << 1,  // neither back colour nor image under the text
  kNoTextStyle = 1 << 2,        // no text
};

class CParamDisplay : public CControl {
 public:
  // background, when given, is drawn in place of the back colour.
  CParamDisplay(const CRect& size, CBitmap* background = nullptr, int style = 0);

  void setFont(CFont newFont) { font = newFont; }
  void setFontColor(const CColor& c) { fontColour = c; }
  void setBackColor(const CColor& c) { backColour = c; }
  void setFrameColor(const CColor& c) { frameColour = c; }
  CFont getFont() const { return font; }
  CColor getFontColor() const { return fontColour; }
  CColor getBackColor() const { return backColour; }
  CColor getFrameColor() const { return frameColour; }
  int getStyle() const { return style; }

  // What the read-out shows for its value.
  std::string text() const;
  void draw(CDrawContext* context) override;

 private:
  int style;
  CFont font = kSystemFont;
  CColor fontColour = kWhiteCColor;
  CColor backColour = kBlackCColor;
  CColor frameColour = kBlackCColor;
};

}  // namespace VSTGUI
