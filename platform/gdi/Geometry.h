/*
 * Adds arithmetic and set operations to SIZE, POINT and RECT. The classes derive from those
 * structs and add no fields, so they can be handed to Win32 calls and built from their results.
 * Operations come in pairs: one changes the object and returns it for chaining, the other works on
 * a copy and leaves the original alone. Rectangles may hold inverted edges; these count as empty
 * until Normalize puts them in order.
 */
#pragma once
// The framework's point, size and rectangle: the Win32 structs with the operations drawing code uses.
// Rectangles are (left, top, right, bottom) with right and bottom outside.

#include <algorithm>

#include "platform/sys/Types.h"

class TSize : public SIZE {
 public:
  constexpr TSize() = default;
  constexpr TSize(int dx, int dy) : SIZE{dx, dy} {}
  constexpr TSize(const SIZE& s) : SIZE(s) {}  // NOLINT
  constexpr int X() const { return cx; }
  constexpr int Y() const { return cy; }
};

class TPoint : public POINT {
 public:
  constexpr TPoint() = default;
  constexpr TPoint(int px, int py) : POINT{px, py} {}
  constexpr TPoint(const POINT& p) : POINT(p) {}  // NOLINT
  constexpr int X() const { return x; }
  constexpr int Y() const { return y; }
  constexpr TPoint OffsetBy(int dx, int dy) const { return TPoint(x + dx, y + dy); }
  constexpr TPoint& Offset(int dx, int dy) {
    x += dx;
    y += dy;
    return *this;
  }
  constexpr TPoint operator+(const TSize& s) const { return TPoint(x + s.cx, y + s.cy); }
  constexpr TPoint operator-(const TSize& s) const { return TPoint(x - s.cx, y - s.cy); }
  // The difference of two points is a distance, hence a TSize; adding it to p gives this point
  // back.
  constexpr TSize operator-(const TPoint& p) const { return TSize(x - p.x, y - p.y); }
  constexpr TPoint& operator+=(const TSize& s) { return Offset(s.cx, s.cy); }
  constexpr TPoint& operator-=(const TSize& s) { return Offset(-s.cx, -s.cy); }
};

class TRect : public RECT {
 public:
  constexpr TRect() = default;
  constexpr TRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
  constexpr TRect(const RECT& r) : RECT(r) {}  // NOLINT
  constexpr TRect(const TPoint& topLeft, const TPoint& bottomRight)
      : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}
  // The type of the second argument decides its meaning. Origin (10, 20) with the extent 30 by 40
  // gives (10, 20, 40, 60), while the corner point (30, 40) gives (10, 20, 30, 40).
  constexpr TRect(const TPoint& origin, const TSize& extent)
      : RECT{origin.x, origin.y, origin.x + extent.cx, origin.y + extent.cy} {}

  constexpr int Left() const { return left; }
  constexpr int Top() const { return top; }
  constexpr int Right() const { return right; }
  constexpr int Bottom() const { return bottom; }
  // Negative while the edges are inverted.
  constexpr int Width() const { return right - left; }
  constexpr int Height() const { return bottom - top; }
  constexpr TSize Size() const { return TSize(Width(), Height()); }
  constexpr TPoint TopLeft() const { return TPoint(left, top); }
  constexpr TPoint BottomRight() const { return TPoint(right, bottom); }
  // Inverted edges count as empty too. (5, 5, 5, 5) is empty but not null, since IsNull wants four
  // zeros.
  constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
  constexpr bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // (0, 0, 10, 10) contains (9, 9) but not (10, 10).
  constexpr bool Contains(const TPoint& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  // The strict comparison needs a shared area, not just a shared edge: (0, 0, 10, 10) and (10, 0,
  // 20, 10) do not touch, as 10 < 10 fails.
  constexpr bool Touches(const TRect& r) const {
    return std::max(left, r.left) < std::min(right, r.right) && std::max(top, r.top) < std::min(bottom, r.bottom);
  }

  constexpr void Set(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  constexpr void SetEmpty() { Set(0, 0, 0, 0); }
  constexpr TRect& Offset(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    return *this;
  }
  constexpr TRect OffsetBy(int dx, int dy) const { return TRect(*this).Offset(dx, dy); }
  // Moves each edge, so the width grows by twice dx. Negative values shrink and can invert: (0, 0,
  // 4, 4) inflated by -3 becomes (3, 3, 1, 1), which IsEmpty reports as empty.
  constexpr TRect& Inflate(int dx, int dy) {
    left -= dx;
    right += dx;
    top -= dy;
    bottom += dy;
    return *this;
  }
  constexpr TRect InflatedBy(int dx, int dy) const { return TRect(*this).Inflate(dx, dy); }
  // Each axis is put in order by itself: (10, 0, 2, 5) becomes (2, 0, 10, 5).
  constexpr TRect& Normalize() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return *this;
  }
  constexpr TRect Normalized() const { return TRect(*this).Normalize(); }
  // Intersection; empty intersections become (0, 0, 0, 0).
  constexpr TRect& operator&=(const TRect& r) {
    // The inner edges win: (0, 0, 10, 10) with (5, 5, 20, 20) gives (5, 5, 10, 10). Rectangles
    // that lie apart give inverted edges, which the next step turns into zeros.
    TRect i(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right), std::min(bottom, r.bottom));
    *this = i.IsEmpty() ? TRect() : i;
    return *this;
  }
  constexpr TRect operator&(const TRect& r) const { return TRect(*this) &= r; }
  // Bounding union; an empty side does not count.
  constexpr TRect& operator|=(const TRect& r) {
    // This test comes first, so when both sides are empty the left one keeps its coordinates.
    if (r.IsEmpty()) return *this;
    if (IsEmpty()) return *this = r;
    // The result may cover points in neither side: (0, 0, 2, 2) and (8, 8, 10, 10) give (0, 0, 10,
    // 10).
    Set(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right), std::max(bottom, r.bottom));
    return *this;
  }
  constexpr TRect operator|(const TRect& r) const { return TRect(*this) |= r; }
  constexpr TRect operator+(const TSize& s) const { return OffsetBy(s.cx, s.cy); }
  constexpr TRect operator-(const TSize& s) const { return OffsetBy(-s.cx, -s.cy); }
};
