/*
 * Does set arithmetic on pixels with lists of half-open rectangles, where right and bottom are the
 * first coordinates outside. The public operations rest on two helpers: one cuts a rectangle
 * around another, the other joins neighbours again. Union cuts the new rectangle against the
 * stored ones and appends what is left, so the list stays free of overlaps; subtraction cuts the
 * stored ones, and equality is two subtractions. The same pixels can be split into rectangles in
 * several ways, so lists cannot be compared directly.
 */
#include "platform/gdi/Region.h"

#include <algorithm>

namespace platform {

namespace {

// a minus b as up to four rectangles appended to out: the bands above and below b, then the parts
// left and right of it.
void SubtractRect(const RECT& a, const RECT& b, std::vector<RECT>* out) {
  // Taking (3,3,6,6) from (0,0,10,10) gives the bands (0,0,10,3) and (0,6,10,10), then the sides
  // (0,3,3,6) and (6,3,10,6). The sides span just the rows of the overlap, so no two pieces share
  // a pixel.
  const RECT i = Region::IntersectRects(a, b);
  if (Region::RectEmpty(i)) {
    out->push_back(a);
    return;
  }
  if (a.top < i.top) out->push_back(RECT{a.left, a.top, a.right, i.top});
  if (i.bottom < a.bottom) out->push_back(RECT{a.left, i.bottom, a.right, a.bottom});
  if (a.left < i.left) out->push_back(RECT{a.left, i.top, i.left, i.bottom});
  if (i.right < a.right) out->push_back(RECT{i.right, i.top, a.right, i.bottom});
}

// Joins rectangles that share a whole edge, so lists stay short after many operations.
void Coalesce(std::vector<RECT>* rects) {
  bool merged = true;
  // The erase shifts the list and leaves the references stale, so the search starts over after a
  // join. Each join removes one entry, which is why the loop ends.
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < rects->size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < rects->size(); ++j) {
        RECT& a = (*rects)[i];
        const RECT& b = (*rects)[j];
        if (a.left == b.left && a.right == b.right && (a.bottom == b.top || b.bottom == a.top)) {
          a.top = std::min(a.top, b.top);
          a.bottom = std::max(a.bottom, b.bottom);
        } else if (a.top == b.top && a.bottom == b.bottom && (a.right == b.left || b.right == a.left)) {
          a.left = std::min(a.left, b.left);
          a.right = std::max(a.right, b.right);
        } else {
          continue;
        }
        rects->erase(rects->begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
}

}  // namespace

Region::Region(const RECT& r) {
  if (!RectEmpty(r)) rects_.push_back(r);
}

RECT Region::IntersectRects(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) return RECT{};
  return r;
}

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{};
  // Starts from a real rectangle; starting from zeros would pull the origin into the box.
  RECT b = rects_[0];
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool Region::Intersects(const RECT& r) const {
  for (const RECT& a : rects_)
    if (!RectEmpty(IntersectRects(a, r))) return true;
  return false;
}

bool Region::SameAs(const Region& other) const {
  Region a = *this;
  a.Subtract(other);
  if (!a.IsEmpty()) return false;
  Region b = other;
  b.Subtract(*this);
  return b.IsEmpty();
}

void Region::Union(const RECT& r) {
  if (RectEmpty(r)) return;
  // With (0,0,10,10) stored, adding (5,0,15,10) leaves the piece (10,0,15,10), which is then
  // joined into (0,0,15,10).
  std::vector<RECT> pieces{r};
  for (const RECT& e : rects_) {
    std::vector<RECT> next;
    for (const RECT& p : pieces) SubtractRect(p, e, &next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
  Coalesce(&rects_);
}

void Region::Union(const Region& other) {
  if (&other == this) return;
  for (const RECT& r : other.rects_) Union(r);
}

void Region::Intersect(const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& a : rects_) {
    const RECT i = IntersectRects(a, r);
    if (!RectEmpty(i)) out.push_back(i);
  }
  rects_.swap(out);
}

void Region::Intersect(const Region& other) {
  if (&other == this) return;
  std::vector<RECT> out;
  // Both lists are free of overlaps, so the pairwise cuts are too.
  for (const RECT& a : rects_)
    for (const RECT& b : other.rects_) {
      const RECT i = IntersectRects(a, b);
      if (!RectEmpty(i)) out.push_back(i);
    }
  rects_.swap(out);
  Coalesce(&rects_);
}

void Region::Subtract(const RECT& r) {
  if (RectEmpty(r)) return;
  std::vector<RECT> out;
  for (const RECT& a : rects_) SubtractRect(a, r, &out);
  rects_.swap(out);
  Coalesce(&rects_);
}

void Region::Subtract(const Region& other) {
  // Looping here would replace the list while it is being read.
  if (&other == this) {
    rects_.clear();
    return;
  }
  for (const RECT& r : other.rects_) Subtract(r);
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

}  // namespace platform
