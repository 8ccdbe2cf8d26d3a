// Region handles and the rectangle helpers drawing code uses.

#include <algorithm>

#include "platform/gdi/DeviceContext.h"
#include "platform/sys/Unsupported.h"

using platform::GdiKind;
using platform::Region;
using platform::RegionObject;

namespace {

std::shared_ptr<RegionObject> FindRgn(HRGN h) { return platform::FindGdiObjectAs<RegionObject>(h, GdiKind::Region); }

// Judges by the number of rectangles in the list, so two separate ones count as complex.
int Kind(const Region& r) {
  if (r.IsEmpty()) return NULLREGION;
  return r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Puts the corners in order, so (10,10,0,0) becomes (0,0,10,10); Region would take the reversed
// box as empty and drop it.
RECT Normal(int l, int t, int r, int b) { return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)}; }

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto r = std::make_shared<RegionObject>();
  r->region = Region(Normal(left, top, right, bottom));
  return platform::AddGdiObject(r);
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (!r) return 0;
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

// Works on a copy of a's region and stores it at the end, so dst may be the same handle as a or b,
// and a failed call leaves dst as it was.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  auto d = FindRgn(dst), ra = FindRgn(a);
  if (!d || !ra) return ERROR;
  Region result = ra->region;
  // Copying is settled before b is looked up, so b need not be a region here.
  if (mode == RGN_COPY) {
    d->region = result;
    return Kind(result);
  }
  auto rb = FindRgn(b);
  if (!rb) return ERROR;
  switch (mode) {
    case RGN_AND: result.Intersect(rb->region); break;
    case RGN_OR: result.Union(rb->region); break;
    case RGN_DIFF: result.Subtract(rb->region); break;
    case RGN_XOR: {
      // Joins b less a with a less b: for (0,0,10,10) and (5,0,15,10) that is (0,0,5,10) and
      // (10,0,15,10), a complex region.
      Region other = rb->region;
      other.Subtract(ra->region);
      result.Subtract(rb->region);
      result.Union(other);
      break;
    }
    default: platform::Unsupported("CombineRgn mode", mode); return ERROR;
  }
  d->region = result;
  return Kind(result);
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  auto r = FindRgn(rgn);
  if (!r) return ERROR;
  r->region.Offset(dx, dy);
  return Kind(r->region);
}

// An empty region still succeeds: it writes a zero box and returns NULLREGION.
int GetRgnBox(HRGN rgn, RECT* out) {
  auto r = FindRgn(rgn);
  if (!r || !out) return ERROR;
  *out = r->region.Bounds();
  return Kind(r->region);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  auto r = FindRgn(rgn);
  return r && r->region.Contains(x, y) ? TRUE : FALSE;
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  auto r = FindRgn(rgn);
  if (!r) return FALSE;
  r->region = Region(Normal(left, top, right, bottom));
  return TRUE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = FindRgn(a), rb = FindRgn(b);
  // ERROR is 0, so a bad handle reads as not equal.
  if (!ra || !rb) return ERROR;
  return ra->region.SameAs(rb->region) ? TRUE : FALSE;
}

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* r) {
  if (!r) return FALSE;
  *r = RECT{};
  return TRUE;
}

BOOL IsRectEmpty(const RECT* r) { return !r || Region::RectEmpty(*r) ? TRUE : FALSE; }

// The result is computed before out is written, so out may point to a or b. A miss writes zeros.
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  *out = Region::IntersectRects(*a, *b);
  return Region::RectEmpty(*out) ? FALSE : TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  const bool ea = Region::RectEmpty(*a), eb = Region::RectEmpty(*b);
  if (ea && eb) {
    *out = RECT{};
    return FALSE;
  }
  // An empty input is left out, or its coordinates would stretch the box: (0,0,0,0) with (5,5,8,8)
  // gives (5,5,8,8).
  if (ea) {
    *out = *b;
  } else if (eb) {
    *out = *a;
  } else {
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return TRUE;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}

// Both sides move, so the width changes by twice dx; negative amounts shrink, and can turn the
// rectangle inside out, which counts as empty.
BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}

BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom ? TRUE : FALSE;
}

BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && *a == *b ? TRUE : FALSE; }

BOOL CopyRect(RECT* out, const RECT* in) {
  if (!out || !in) return FALSE;
  *out = *in;
  return TRUE;
}
