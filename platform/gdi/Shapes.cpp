// Lines, rectangles, ellipses and pixels with GDI's edge rules: a line leaves out its end pixel; a
// rectangle's outline and fill cover (left, top) to (right - 1, bottom - 1), one pixel less on the
// right and bottom without a pen; an inside-frame pen stays within the box.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/gdi/Raster.h"

namespace platform {

namespace {

// The defaults stand for no pen, which is what a missing or PS_NULL pen leaves in place.
struct PenInfo {
  bool visible = false;
  Pixel pixel = 0;
  int width = 1;
  bool insideFrame = false;
};

PenInfo Pen(const DeviceContext& dc) {
  PenInfo p;
  const PenObject* pen = dc.state.penObj.get();
  if (!pen || pen->style == PS_NULL) return p;
  p.visible = true;
  p.pixel = DcPixel(dc, pen->color);
  // A thin pen can scale down to 0 device pixels; it still draws one.
  p.width = std::max(1, dc.WidthToDevice(pen->width));
  p.insideFrame = pen->style == PS_INSIDEFRAME;
  return p;
}

// Pixels of a line from a to b in surface coordinates, the end pixel left out.
template <class F>
void WalkLine(POINT a, POINT b, F plot) {
  // Steps along the longer axis, one pixel per column or row, and lets err decide when the other
  // axis moves. From (0,0) to (4,2) err starts at 2 and the pixels are (0,0), (1,0), (2,1), (3,1).
  // Equal end points plot nothing.
  int x = a.x, y = a.y;
  const int ddx = std::abs(b.x - a.x), ddy = std::abs(b.y - a.y);
  const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  if (ddx >= ddy) {
    int err = ddx / 2;
    for (int i = 0; i < ddx; ++i) {
      plot(x, y);
      x += sx;
      err -= ddy;
      if (err < 0) {
        y += sy;
        err += ddx;
      }
    }
  } else {
    int err = ddy / 2;
    for (int i = 0; i < ddy; ++i) {
      plot(x, y);
      y += sy;
      err -= ddx;
      if (err < 0) {
        x += sx;
        err += ddy;
      }
    }
  }
}

// One row span per scan line of a shape, [left, right) with left >= right for none.
struct Spans {
  int top = 0;
  std::vector<int> left, right;
  int Rows() const { return static_cast<int>(left.size()); }
  bool In(int row, int x) const {
    return row >= 0 && row < Rows() && x >= left[static_cast<std::size_t>(row)] &&
           x < right[static_cast<std::size_t>(row)];
  }
};

// The ellipse that fills a w x h box, by pixel centres; every edge of the box is touched.
Spans EllipseSpans(int l, int t, int w, int h) {
  // Each row is measured at its centre, and a pixel belongs when its own centre lies inside the
  // curve. A 4 x 4 box at 0 gives [1,3), [0,4), [0,4), [1,3). The caller must have ruled out sizes
  // below 1.
  Spans s;
  s.top = t;
  s.left.resize(static_cast<std::size_t>(h));
  s.right.resize(static_cast<std::size_t>(h));
  const double a = w / 2.0, b = h / 2.0;
  for (int y = 0; y < h; ++y) {
    const double dy = (y + 0.5 - b) / b;
    const double half = a * std::sqrt(std::max(0.0, 1.0 - dy * dy));
    int x0 = static_cast<int>(std::ceil(a - half - 0.5));
    int x1 = static_cast<int>(std::floor(a + half - 0.5)) + 1;
    if (x1 <= x0) {  // a very flat row: keep the middle
      // One pixel for an odd width, two for an even one: width 5 gives [2,3), width 4 gives [1,3).
      x0 = (w - 1) / 2;
      x1 = w / 2 + 1;
    }
    s.left[static_cast<std::size_t>(y)] = l + std::max(0, x0);
    s.right[static_cast<std::size_t>(y)] = l + std::min(w, x1);
  }
  return s;
}

// The shape less its outer ring one pixel thick (a pixel stays when its four neighbours are in).
Spans Erode(const Spans& s) {
  Spans e = s;
  for (int y = 0; y < s.Rows(); ++y) {
    const std::size_t i = static_cast<std::size_t>(y);
    if (y == 0 || y == s.Rows() - 1) {
      e.left[i] = e.right[i] = 0;
      continue;
    }
    // Reads s and writes e, so a row already thinned does not thin the next one. The 4 x 4 ellipse
    // shrinks to [1,3) in its two middle rows. An empty neighbour row has left >= right, and the
    // max and min pass that on, so emptiness spreads inward with later passes.
    e.left[i] = std::max({s.left[i] + 1, s.left[i - 1], s.left[i + 1]});
    e.right[i] = std::min({s.right[i] - 1, s.right[i - 1], s.right[i + 1]});
  }
  return e;
}

// What Rectangle and Ellipse start from: the box in surface pixels, the pen and the brush.
struct Shape {
  RECT box{};
  PenInfo pen;
  bool filled = false;
  Pixel fill = 0;
};

Shape StartShape(const DeviceContext& dc, int left, int top, int right, int bottom) {
  Shape s;
  s.box = dc.RectToSurface(RECT{left, top, right, bottom});
  s.pen = Pen(dc);
  s.filled = BrushPixel(dc, dc.state.brushObj.get(), &s.fill);
  return s;
}

void FillSpan(DeviceContext& dc, int y, int l, int r, Pixel p) {
  if (l < r) FillSurfaceRect(dc, RECT{l, y, r, y + 1}, p);
}

}  // namespace

}  // namespace platform

using platform::DeviceContext;
using platform::FindDC;
using platform::Pixel;

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->state.pos;
  dc->state.pos = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* out) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->state.pos;
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  // Both ends are converted before the position is overwritten; the position then moves even if a
  // null pen, a missing surface or the clip means nothing is drawn.
  const POINT a = dc->ToSurface(dc->state.pos), b = dc->ToSurface(POINT{x, y});
  dc->state.pos = POINT{x, y};
  const platform::PenInfo pen = platform::Pen(*dc);
  platform::Surface* s = dc->Target();
  if (!pen.visible || !s) return TRUE;
  const platform::Region clip = dc->Clip();
  // Pixels the pen reaches before and after the line's own: width 3 gives 1 and 1, width 4 gives 1
  // and 2.
  const int lo = (pen.width - 1) / 2, hi = pen.width / 2;
  RECT bounds{std::min(a.x, b.x) - lo, std::min(a.y, b.y) - lo, std::max(a.x, b.x) + hi + 1,
              std::max(a.y, b.y) + hi + 1};
  const RECT cb = platform::Region::IntersectRects(clip.Bounds(), bounds);
  if (platform::Region::RectEmpty(cb)) return TRUE;
  // With a single clip rectangle cb is the exact area to draw in, so four comparisons replace a
  // walk of the list per pixel.
  const bool simple = clip.Rects().size() == 1;
  platform::WalkLine(a, b, [&](int px, int py) {
    if (pen.width == 1) {
      if (simple ? (px >= cb.left && px < cb.right && py >= cb.top && py < cb.bottom) : clip.Contains(px, py))
        s->Row(py)[px] = pen.pixel;
    } else {
      // A wide pen stamps a square at each step; where stamps overlap, the same value is written
      // again. Row does no range check, so the clip test has to come before the write.
      for (int yy = py - lo; yy <= py + hi; ++yy)
        for (int xx = px - lo; xx <= px + hi; ++xx)
          if (clip.Contains(xx, yy)) s->Row(yy)[xx] = pen.pixel;
    }
  });
  dc->Changed(cb);
  return TRUE;
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  const platform::Shape shape = platform::StartShape(*dc, left, top, right, bottom);
  const RECT r = shape.box;
  const platform::PenInfo& pen = shape.pen;
  const bool filled = shape.filled;
  const Pixel fill = shape.fill;
  if (!pen.visible) {
    // Without a pen the fill covers one pixel less on the right and bottom.
    if (filled) platform::FillSurfaceRect(*dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, fill);
    return TRUE;
  }
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
  RECT outer, inner;
  const int w = pen.width;
  if (pen.insideFrame || w == 1) {
    outer = r;
    inner = RECT{r.left + w, r.top + w, r.right - w, r.bottom - w};
  } else {
    // A wide solid pen is centred on the outline of the last pixels inside the box.
    const int lo = w / 2, hi = w - w / 2;
    // Width 3 on a box (10,10,20,20) has lo 1 and hi 2: outer is (9,9,21,21) and inner
    // (12,12,18,18), so the left band covers columns 9 to 11, centred on 10, and the right one 18
    // to 20, centred on 19.
    outer = RECT{r.left - lo, r.top - lo, r.right - 1 + hi, r.bottom - 1 + hi};
    inner = RECT{r.left + hi, r.top + hi, r.right - 1 - lo, r.bottom - 1 - lo};
  }
  if (filled && inner.left < inner.right && inner.top < inner.bottom) platform::FillSurfaceRect(*dc, inner, fill);
  // The pen bands meet, so no interior is left: an inside-frame pen of width 3 on a 5 x 5 box at 0
  // gives inner (3,3,2,2).
  if (inner.left >= inner.right || inner.top >= inner.bottom) {
    platform::FillSurfaceRect(*dc, outer, pen.pixel);
    return TRUE;
  }
  // Top and bottom take the corners and the sides keep to the inner rows, so no pixel is painted
  // twice.
  platform::FillSurfaceRect(*dc, RECT{outer.left, outer.top, outer.right, inner.top}, pen.pixel);
  platform::FillSurfaceRect(*dc, RECT{outer.left, inner.bottom, outer.right, outer.bottom}, pen.pixel);
  platform::FillSurfaceRect(*dc, RECT{outer.left, inner.top, inner.left, inner.bottom}, pen.pixel);
  platform::FillSurfaceRect(*dc, RECT{inner.right, inner.top, outer.right, inner.bottom}, pen.pixel);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  const platform::Shape shape = platform::StartShape(*dc, left, top, right, bottom);
  RECT r = shape.box;
  const platform::PenInfo& pen = shape.pen;
  const bool filled = shape.filled;
  const Pixel fill = shape.fill;
  if (!pen.visible) {
    r.right -= 1;
    r.bottom -= 1;
  }
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w < 1 || h < 1) return TRUE;
  const platform::Spans outer = platform::EllipseSpans(r.left, r.top, w, h);
  // Without a pen this stays equal to outer, so the brush covers the whole shape; with one, a ring
  // is peeled off per pixel of pen width, inward from the box.
  platform::Spans inner = outer;
  if (pen.visible)
    for (int i = 0; i < pen.width; ++i) inner = platform::Erode(inner);
  for (int y = 0; y < h; ++y) {
    const std::size_t i = static_cast<std::size_t>(y);
    const int sy = r.top + y;
    const int ol = outer.left[i], orr = outer.right[i];
    int il = inner.left[i], ir = inner.right[i];
    // No interior in this row: both ends move to the right edge, so the fill is empty, the left
    // pen span covers the row and the right one is empty.
    if (il >= ir) il = ir = orr;
    if (filled) platform::FillSpan(*dc, sy, il, ir, fill);
    if (pen.visible) {
      platform::FillSpan(*dc, sy, ol, std::min(il, orr), pen.pixel);
      platform::FillSpan(*dc, sy, std::max(ir, ol), orr, pen.pixel);
    }
  }
  return TRUE;
}

int FillRect(HDC hdc, const RECT* r, HBRUSH brush) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !r) return 0;
  auto b = platform::FindGdiObjectAs<platform::BrushObject>(brush, platform::GdiKind::Brush);
  if (!b) return 0;
  Pixel p = 0;
  // A null brush paints nothing, yet the call still reports success.
  if (platform::BrushPixel(*dc, b.get(), &p)) platform::FillSurfaceRect(*dc, dc->RectToSurface(*r), p);
  return 1;
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH brush) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !r) return 0;
  auto b = platform::FindGdiObjectAs<platform::BrushObject>(brush, platform::GdiKind::Brush);
  if (!b) return 0;
  if (r->right <= r->left || r->bottom <= r->top) return 1;
  Pixel p = 0;
  if (!platform::BrushPixel(*dc, b.get(), &p)) return 1;
  const RECT s = dc->RectToSurface(*r);
  // One surface pixel thick whatever the mapping. The side strips skip the first and last rows,
  // already painted.
  platform::FillSurfaceRect(*dc, RECT{s.left, s.top, s.right, s.top + 1}, p);
  platform::FillSurfaceRect(*dc, RECT{s.left, s.bottom - 1, s.right, s.bottom}, p);
  platform::FillSurfaceRect(*dc, RECT{s.left, s.top + 1, s.left + 1, s.bottom - 1}, p);
  platform::FillSurfaceRect(*dc, RECT{s.right - 1, s.top + 1, s.right, s.bottom - 1}, p);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* r) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !r) return FALSE;
  // DSTINVERT uses neither source nor pattern, so the 0 is a filler.
  platform::RopRect(*dc, dc->RectToSurface(*r), RopIndex(DSTINVERT), 0);
  return TRUE;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !dc->Target()) return CLR_INVALID;
  const POINT p = dc->ToSurface(POINT{x, y});
  const Pixel px = platform::DcPixel(*dc, c);
  if (!dc->Clip().Contains(p.x, p.y)) return CLR_INVALID;
  dc->Target()->Row(p.y)[p.x] = px;
  dc->Changed(RECT{p.x, p.y, p.x + 1, p.y + 1});
  // Returns the colour as stored, which on a 1-bit bitmap is black or white whatever was asked
  // for.
  return platform::PixelToColor(px);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !dc->Target()) return CLR_INVALID;
  const POINT p = dc->ToSurface(POINT{x, y});
  // A pixel outside the clip cannot be read, even where the surface has one.
  if (!dc->Clip().Contains(p.x, p.y)) return CLR_INVALID;
  return platform::PixelToColor(dc->Target()->Row(p.y)[p.x]);
}
