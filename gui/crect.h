// Points and rectangles in window pixels: x to the right, y downwards.
#pragma once

#include <algorithm>

namespace VSTGUI {

// Defaults to the origin.
struct CPoint {
  int x = 0;
  int y = 0;
  constexpr CPoint() = default;
  constexpr CPoint(int x, int y) : x(x), y(y) {}
  constexpr bool operator==(const CPoint&) const = default;
};

// Half-open: the pixels from left to right - 1 and from top to bottom - 1.
struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  constexpr CRect() = default;
  constexpr CRect(int left, int top, int right, int bottom)
      : left(left), top(top), right(right), bottom(bottom) {}
  constexpr bool operator==(const CRect&) const = default;

  constexpr int width() const { return right - left; }
  constexpr int height() const { return bottom - top; }
  // Zero or negative width or height, an inverted rectangle included, counts as empty.
  constexpr bool isEmpty() const { return right <= left || bottom <= top; }
  // Right and bottom edges are excluded: (0,0,10,10) holds (9,9) but not (10,0).
  constexpr bool pointInside(const CPoint& p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  // Strict comparisons, so rectangles that only share an edge, one ending at x 10 and one starting
  // there, do not intersect.
  constexpr bool intersects(const CRect& r) const {
    return left < r.right && r.left < right && top < r.bottom && r.top < bottom;
  }
  constexpr CRect intersection(const CRect& r) const {
    CRect i(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
            std::min(bottom, r.bottom));
    // No overlap collapses to the all-zero rectangle instead of an inverted one.
    return i.isEmpty() ? CRect() : i;
  }
  constexpr CRect united(const CRect& r) const {
    // Empty sides are ignored, so uniting anything with CRect() returns the other rectangle
    // unchanged.
    if (isEmpty()) return r;
    if (r.isEmpty()) return *this;
    return CRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                 std::max(bottom, r.bottom));
  }
};

}  // namespace VSTGUI
