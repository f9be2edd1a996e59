// The kit's standard fonts, addressed by number.
#pragma once

namespace VSTGUI {

enum CFont {
  kSystemFont = 0,  // bold
  kFontVeryBig,
  kFontBig,
  kFontNormal,
  kFontSmall,
  kFontSmaller,
  kFontVerySmall,
  kFontSymbol,
  kNumStandardFonts
};

struct CFontDesc {
  const char* family;  // matched through fontconfig, so metric-compatible faces stand in
  int height;          // character height in pixels (the em size)
  bool bold;
};

// The description of a standard font; out-of-range numbers give font 0.
const CFontDesc& standardFont(CFont font);

}  // namespace VSTGUI
