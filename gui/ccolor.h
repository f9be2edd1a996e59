// Colours with straight (not premultiplied) alpha, 0 to 255 per channel.
#pragma once

#include <cstdint>

namespace VSTGUI {

// A default-constructed colour is opaque black.
struct CColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
  // All four channels are compared, so two fully transparent colours with different red, green or
  // blue are unequal.
  constexpr bool operator==(const CColor&) const = default;
};

inline constexpr CColor kBlackCColor{0, 0, 0, 255};
inline constexpr CColor kWhiteCColor{255, 255, 255, 255};
inline constexpr CColor kGreyCColor{127, 127, 127, 255};
inline constexpr CColor kGreenCColor{0, 255, 0, 255};
inline constexpr CColor kRedCColor{255, 0, 0, 255};
// All four channels are zero here, unlike the full alpha of the others.
inline constexpr CColor kTransparentCColor{0, 0, 0, 0};

}  // namespace VSTGUI
