#pragma once
// A region: a set of pixels kept as a list of rectangles that do not overlap. Small and simple: the
// window system's visible and update regions hold a handful of rectangles.

#include <vector>

#include "platform/sys/Types.h"

namespace platform {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r);

  static bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
  static RECT IntersectRects(const RECT& a, const RECT& b);

  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  // The smallest rectangle holding the region; (0,0,0,0) when empty.
  RECT Bounds() const;
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  // Whether the two regions hold the same pixels.
  bool SameAs(const Region& other) const;

  void Clear() { rects_.clear(); }
  void Union(const Region& other);
  void Union(const RECT& r);
  void Intersect(const Region& other);
  void Intersect(const RECT& r);
  void Subtract(const Region& other);
  void Subtract(const RECT& r);
  void Offset(int dx, int dy);

 private:
  std::vector<RECT> rects_;
};

}  // namespace platform
