#pragma once
// The editor's layout as the painter needs it: the places the background is painted around
// (shadows, insets) and where the preview puts the strips. The places themselves are the
// editor's own; only the sections and screws belong to the artwork.

#include <array>
#include <cstddef>

#include "editor/editor_layout.h"

namespace kelvara::artwork {

using Rect = layout::Rect;
using KeyPlace = layout::ControlPlace;  // a two-frame key or the lamp, and the strip it shows

inline constexpr int panelWidth = layout::kPanelWidth;
inline constexpr int panelHeight = layout::kPanelHeight;

template <std::size_t N>
constexpr std::array<Rect, N> knobsShowing(int image) {
  std::array<Rect, N> rects{};
  std::size_t n = 0;
  for (const layout::ControlPlace& k : layout::kKnobs)
    if (k.image == image) rects[n++] = k.rect;
  return rects;
}

inline constexpr std::array<Rect, 10> smallKnobs = knobsShowing<10>(layout::kSmallKnobImage);
inline constexpr std::array<Rect, 3> largeKnobs = knobsShowing<3>(layout::kLargeKnobImage);
inline constexpr const auto& keys = layout::kKeys;

inline constexpr std::array<Rect, layout::kReadouts.size()> readOuts = [] {
  std::array<Rect, layout::kReadouts.size()> rects{};
  for (std::size_t i = 0; i < rects.size(); ++i) rects[i] = layout::kReadouts[i].rect;
  return rects;
}();

// The three outlined sections, edges inclusive.
inline constexpr std::array<Rect, 3> sections{
    {{24, 4, 245, 196}, {249, 4, 530, 196}, {534, 4, 755, 196}}};

struct Point {
  double x, y;
};
inline constexpr std::array<Point, 4> screws{{{10, 48}, {10, 148}, {766, 48}, {766, 148}}};

}  // namespace kelvara::artwork
