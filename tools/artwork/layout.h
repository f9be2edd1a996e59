#pragma once
// Where the editor puts its controls and read-outs on the 780 by 200 panel. The background is
// painted around them (shadows, insets) and the preview places the strips here.

#include <array>

namespace kelvara::artwork {

struct Rect {
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    double centreX() const { return 0.5 * (left + right); }
    double centreY() const { return 0.5 * (top + bottom); }
};

inline constexpr int panelWidth = 780;
inline constexpr int panelHeight = 200;

inline constexpr std::array<Rect, 10> smallKnobs{{
    {40, 45, 86, 91}, {90, 45, 136, 91}, {140, 45, 186, 91}, {190, 45, 236, 91},     // HP, Peak, Shelf, Cutoff
    {90, 115, 136, 161}, {140, 115, 186, 161}, {190, 115, 236, 161},                // Peak Gain, Shelf Gain, Resonance
    {550, 115, 596, 161}, {600, 115, 646, 161}, {650, 115, 696, 161},               // Drift, Noise, Quality
}};

inline constexpr std::array<Rect, 3> largeKnobs{{{265, 80, 345, 160}, {355, 80, 435, 160}, {445, 80, 525, 160}}};

// A two-frame key or lamp and the strip that it shows.
struct KeyPlace {
    Rect rect;
    int imageId;
};

inline constexpr std::array<KeyPlace, 10> keys{{
    {{40, 90, 80, 110}, 131},   {{90, 90, 130, 110}, 132},  {{140, 90, 180, 110}, 133},
    {{190, 90, 230, 110}, 134}, {{415, 55, 455, 75}, 136},  {{325, 55, 365, 75}, 135},
    {{550, 50, 610, 70}, 137},  {{615, 50, 675, 70}, 138},  {{680, 50, 740, 70}, 139},
    {{700, 90, 740, 110}, 140},
}};

inline constexpr std::array<Rect, 13> readOuts{{
    {40, 20, 80, 40}, {90, 20, 130, 40}, {140, 20, 180, 40}, {190, 20, 230, 40},  // filter frequencies
    {90, 160, 130, 180}, {140, 160, 180, 180}, {190, 160, 230, 180},             // gains, resonance
    {280, 55, 320, 75}, {370, 55, 410, 75}, {460, 55, 500, 75},                  // Bias, Drive, Volume
    {550, 90, 590, 110}, {600, 90, 640, 110}, {650, 90, 690, 110},               // Drift, Noise, Quality
}};

// The three outlined sections, edges inclusive.
inline constexpr std::array<Rect, 3> sections{{{24, 4, 245, 196}, {249, 4, 530, 196}, {534, 4, 755, 196}}};

struct Point {
    double x, y;
};
inline constexpr std::array<Point, 4> screws{{{10, 48}, {10, 148}, {766, 48}, {766, 148}}};

}  // namespace kelvara::artwork
