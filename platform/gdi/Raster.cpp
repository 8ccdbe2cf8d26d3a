#include "platform/gdi/Raster.h"
#include "platform/sys/Unsupported.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The result of operation R on whole words: the OR of the minterms R selects. With R a constant the
// compiler folds this to a few bitwise instructions. T is a pixel or a vector of four.
template <unsigned R, class T>
inline T Rop3(T p, T s, T d) {
  T r = p & ~p;  // zero of the type
  if constexpr ((R & 0x01) != 0) r |= ~p & ~s & ~d;
  if constexpr ((R & 0x02) != 0) r |= ~p & ~s & d;
  if constexpr ((R & 0x04) != 0) r |= ~p & s & ~d;
  if constexpr ((R & 0x08) != 0) r |= ~p & s & d;
  if constexpr ((R & 0x10) != 0) r |= p & ~s & ~d;
  if constexpr ((R & 0x20) != 0) r |= p & ~s & d;
  if constexpr ((R & 0x40) != 0) r |= p & s & ~d;
  if constexpr ((R & 0x80) != 0) r |= p & s & d;
  return r & kPixelMask;
}

// Four pixels at a time in the compiler's portable vectors (SSE2 on x86-64, NEON elsewhere).
using Pixel4 = Pixel __attribute__((vector_size(16)));

inline Pixel4 Load4(const Pixel* p) {
  Pixel4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store4(Pixel* p, Pixel4 v) { std::memcpy(p, &v, sizeof v); }

template <unsigned R>
void RopRowImpl(Pixel* d, const Pixel* s, Pixel p, int n) {
  if constexpr (R == 0xCC) {
    std::memmove(d, s, static_cast<std::size_t>(n) * sizeof(Pixel));
  } else if constexpr (R == 0xF0 || R == 0x00 || R == 0xFF) {
    const Pixel v = R == 0xF0 ? p : (R == 0xFF ? kPixelMask : 0);
    std::fill(d, d + n, v);
  } else {
    const Pixel4 pv = {p, p, p, p};
    const Pixel4 zero = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
      const Pixel4 sv = RopUsesSource(R) ? Load4(s + i) : zero;
      Store4(d + i, Rop3<R>(pv, sv, Load4(d + i)));
    }
    for (; i < n; ++i) d[i] = Rop3<R>(p, RopUsesSource(R) ? s[i] : Pixel{0}, d[i]);
  }
}

template <std::size_t... I>
constexpr std::array<RopRowFn, 256> MakeRopTable(std::index_sequence<I...>) {
  return {&RopRowImpl<static_cast<unsigned>(I)>...};
}

constexpr std::array<RopRowFn, 256> kRopTable = MakeRopTable(std::make_index_sequence<256>{});

// Source pixels as the destination takes them. A 1-bit source on a colour destination gives the
// destination's text colour for black and its background colour for white; a colour source on a
// 1-bit destination gives white where it equals the source's background colour, else black.
struct SourceConvert {
  enum Kind { Direct, MonoToColor, ColorToMono } kind = Direct;
  Pixel fg = 0, bg = 0;  // MonoToColor
  Pixel key = 0;         // ColorToMono

  void Row(const Pixel* s, int n, Pixel* out) const {
    int i = 0;
    switch (kind) {
      case Direct: std::memcpy(out, s, static_cast<std::size_t>(n) * sizeof(Pixel)); break;
      case MonoToColor: {
        // A 1-bit pixel is 0 or all ones, so it selects between the colours bit by bit.
        const Pixel4 f = {fg, fg, fg, fg}, b = {bg, bg, bg, bg};
        for (; i + 4 <= n; i += 4) {
          const Pixel4 m = Load4(s + i);
          Store4(out + i, (m & b) | (~m & f & kPixelMask));
        }
        for (; i < n; ++i) out[i] = s[i] ? bg : fg;
        break;
      }
      case ColorToMono: {
        const Pixel4 k = {key, key, key, key};
        for (; i + 4 <= n; i += 4) Store4(out + i, reinterpret_cast<Pixel4>(Load4(s + i) == k) & kPixelMask);
        for (; i < n; ++i) out[i] = s[i] == key ? kPixelMask : 0;
        break;
      }
    }
  }
};

SourceConvert MakeConvert(const DeviceContext& dst, const Surface& ds, const DeviceContext& src, const Surface& ss) {
  SourceConvert c;
  if (ss.IsMono() && !ds.IsMono()) {
    c.fg = ColorToPixel(dst.state.textColor);
    c.bg = ColorToPixel(dst.state.bkColor);
    // Black text on white, the DC's default, maps each 1-bit pixel to itself.
    c.kind = c.fg == 0 && c.bg == kPixelMask ? SourceConvert::Direct : SourceConvert::MonoToColor;
  } else if (!ss.IsMono() && ds.IsMono()) {
    c.kind = SourceConvert::ColorToMono;
    c.key = ColorToPixel(src.state.bkColor);
  }
  return c;
}

bool Intersect(RECT* r, const RECT& with) {
  *r = Region::IntersectRects(*r, with);
  return !Region::RectEmpty(*r);
}

// The rectangles a DC may touch (DeviceContext::Clip). A DC with neither a system nor an application
// clip (a memory DC) may touch its whole surface: one rectangle, kept without making a region, as a
// small drawing into a bitmap is called often.
class ClipRects {
 public:
  explicit ClipRects(const DeviceContext& dc) {
    if (!dc.systemClip && !dc.state.clip) {
      if (const Surface* s = dc.Target()) one_ = s->Bounds();
      if (!Region::RectEmpty(one_)) end_ = 1;
    } else {
      region_ = dc.Clip();
      end_ = region_.Rects().size();
    }
  }
  ClipRects(const ClipRects&) = delete;
  ClipRects& operator=(const ClipRects&) = delete;
  const RECT* begin() const { return Data(); }
  const RECT* end() const { return Data() + end_; }
  RECT Bounds() const { return region_.IsEmpty() ? (end_ ? one_ : RECT{}) : region_.Bounds(); }

 private:
  const RECT* Data() const { return region_.IsEmpty() ? &one_ : region_.Rects().data(); }
  RECT one_{};
  Region region_;
  std::size_t end_ = 0;
};

// Tells the DC's sink the bounds of what r touched within the clip.
void ReportBounds(DeviceContext& dc, const ClipRects& clip, const RECT& r) {
  if (!dc.changed) return;
  RECT b{};
  for (const RECT& c : clip) {
    const RECT i = Region::IntersectRects(c, r);
    if (Region::RectEmpty(i)) continue;
    if (Region::RectEmpty(b)) {
      b = i;
    } else {
      b = RECT{std::min(b.left, i.left), std::min(b.top, i.top), std::max(b.right, i.right),
               std::max(b.bottom, i.bottom)};
    }
  }
  dc.Changed(b);
}

// The pattern for an operation that uses it: the brush, or black for the null brush.
Pixel Pattern(const DeviceContext& dc) {
  Pixel p = 0;
  BrushPixel(dc, dc.state.brushObj.get(), &p);
  return p;
}

// Copies (with the operation) the device rectangle dst of dstDc from surface point (sx, sy) of the
// source, both in surface pixels and the same size.
void BlitSurface(DeviceContext& dstDc, RECT dst, const DeviceContext& srcDc, int sx, int sy, unsigned rop) {
  Surface* ds = dstDc.Target();
  const Surface* ss = srcDc.Target();
  if (!ds || !ss) return;
  // Cut to the part whose source lies on the source surface.
  RECT srcRect{sx, sy, sx + (dst.right - dst.left), sy + (dst.bottom - dst.top)};
  RECT srcOk = srcRect;
  if (!Intersect(&srcOk, ss->Bounds())) return;
  dst.left += srcOk.left - srcRect.left;
  dst.top += srcOk.top - srcRect.top;
  dst.right -= srcRect.right - srcOk.right;
  dst.bottom -= srcRect.bottom - srcOk.bottom;
  const int ox = srcOk.left - dst.left, oy = srcOk.top - dst.top;  // source = dest + (ox, oy)

  const ClipRects clip(dstDc);
  const SourceConvert conv = MakeConvert(dstDc, *ds, srcDc, *ss);
  const RopRowFn fn = kRopTable[rop];
  const Pixel pat = RopUsesPattern(rop) ? Pattern(dstDc) : 0;
  const bool sameSurface = ds == ss;
  std::vector<Pixel> buf;
  // Overlapping copies within one surface read from a snapshot of the source.
  std::vector<Pixel> snapshot;
  int snapL = 0, snapT = 0, snapW = 0;
  if (sameSurface) {
    RECT all = dst;
    if (!Intersect(&all, clip.Bounds())) return;
    snapL = all.left + ox;
    snapT = all.top + oy;
    snapW = all.right - all.left;
    const int snapH = all.bottom - all.top;
    snapshot.resize(static_cast<std::size_t>(snapW) * static_cast<std::size_t>(snapH));
    for (int y = 0; y < snapH; ++y)
      std::memcpy(snapshot.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(snapW),
                  ss->Row(snapT + y) + snapL, static_cast<std::size_t>(snapW) * sizeof(Pixel));
  }
  for (const RECT& c : clip) {
    RECT r = dst;
    if (!Intersect(&r, c)) continue;
    const int n = r.right - r.left;
    if (conv.kind != SourceConvert::Direct) buf.resize(static_cast<std::size_t>(n));
    for (int y = r.top; y < r.bottom; ++y) {
      const Pixel* s =
          sameSurface ? snapshot.data() + static_cast<std::size_t>(y + oy - snapT) * static_cast<std::size_t>(snapW) +
                            (r.left + ox - snapL)
                      : ss->Row(y + oy) + r.left + ox;
      if (conv.kind != SourceConvert::Direct) {
        conv.Row(s, n, buf.data());
        s = buf.data();
      }
      fn(ds->Row(y) + r.left, s, pat, n);
    }
  }
  ReportBounds(dstDc, clip, dst);
}

// The source indices (relative to the source start) that destination index i (of n) takes from a
// source of m: [first, last). Shrinking gives several, stretching one.
inline void SourceSpan(int i, int n, int m, int* first, int* last) {
  *first = static_cast<int>(static_cast<long long>(i) * m / n);
  *last = static_cast<int>(static_cast<long long>(i + 1) * m / n);
  if (*last <= *first) *last = *first + 1;
}

struct Axis {
  int dstStart = 0, dstLen = 0;  // surface, positive length
  int srcStart = 0, srcLen = 0;  // surface, positive length
  bool mirror = false;           // the source runs the other way
};

// One axis of a stretch from (d, dl) to (s, sl) in surface pixels, lengths possibly negative.
Axis MakeAxis(int d, int dl, int s, int sl) {
  Axis a;
  const bool dneg = dl < 0, sneg = sl < 0;
  a.dstStart = dneg ? d + dl + 1 : d;
  a.dstLen = dneg ? -dl : dl;
  a.srcStart = sneg ? s + sl + 1 : s;
  a.srcLen = sneg ? -sl : sl;
  a.mirror = dneg != sneg;
  return a;
}

// The source column or row that destination step k uses first and last, mirrored when needed.
inline void AxisSpan(const Axis& a, int k, int* first, int* last) {
  int f, l;
  SourceSpan(k, a.dstLen, a.srcLen, &f, &l);
  if (a.mirror) {
    const int mf = a.srcLen - l, ml = a.srcLen - f;
    f = mf;
    l = ml;
  }
  *first = a.srcStart + f;
  *last = a.srcStart + l;
}

// The destination steps [lo, hi) whose whole source span lies in [0, limit).
void ValidSteps(const Axis& a, int limit, int* lo, int* hi) {
  *lo = 0;
  *hi = a.dstLen;
  while (*lo < *hi) {
    int f, l;
    AxisSpan(a, *lo, &f, &l);
    if (f >= 0 && l <= limit) break;
    ++*lo;
  }
  while (*hi > *lo) {
    int f, l;
    AxisSpan(a, *hi - 1, &f, &l);
    if (f >= 0 && l <= limit) break;
    --*hi;
  }
}

void StretchSurface(DeviceContext& dstDc, int dx, int dy, int dw, int dh, const DeviceContext& srcDc, int sx, int sy,
                    int sw, int sh, unsigned rop) {
  Surface* ds = dstDc.Target();
  const Surface* ss = srcDc.Target();
  if (!ds || !ss || dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
  const Axis ax = MakeAxis(dx, dw, sx, sw);
  const Axis ay = MakeAxis(dy, dh, sy, sh);
  int xlo, xhi, ylo, yhi;
  ValidSteps(ax, ss->Width(), &xlo, &xhi);
  ValidSteps(ay, ss->Height(), &ylo, &yhi);
  if (xlo >= xhi || ylo >= yhi) return;
  const RECT dst{ax.dstStart + xlo, ay.dstStart + ylo, ax.dstStart + xhi, ay.dstStart + yhi};
  const ClipRects clip(dstDc);
  RECT todo = dst;
  if (!Intersect(&todo, clip.Bounds())) return;

  // Shrinking combines the pixels it drops: AND (BLACKONWHITE) keeps black, OR (WHITEONBLACK) keeps
  // white; COLORONCOLOR and HALFTONE keep the first pixel of each span. On a 1-bit source the
  // colours are black and white themselves; on colour ones the operation is on the pixel values.
  const int mode = dstDc.state.stretchMode;
  const bool combine = mode == BLACKONWHITE || mode == WHITEONBLACK;
  const bool useAnd = mode == BLACKONWHITE;
  const int n = todo.right - todo.left;
  std::vector<int> colFirst(static_cast<std::size_t>(n)), colLast(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) AxisSpan(ax, todo.left - ax.dstStart + i, &colFirst[i], &colLast[i]);

  // The whole stretched source band first, so that a copy within one surface reads old pixels.
  const int rows = todo.bottom - todo.top;
  std::vector<Pixel> band(static_cast<std::size_t>(n) * static_cast<std::size_t>(rows));
  // Exact halving, the map's Op zoom: each destination pixel is one 2 x 2 block.
  const bool halve = !ax.mirror && !ay.mirror && ax.srcLen == 2 * ax.dstLen && ay.srcLen == 2 * ay.dstLen;
  for (int j = 0; halve && j < rows; ++j) {
    const int sy = ay.srcStart + 2 * (todo.top - ay.dstStart + j);
    const int sx = ax.srcStart + 2 * (todo.left - ax.dstStart);
    const Pixel* a = ss->Row(sy) + sx;
    const Pixel* b = ss->Row(sy + 1) + sx;
    Pixel* out = band.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(n);
    if (!combine) {
      for (int i = 0; i < n; ++i) out[i] = a[2 * i];
    } else if (useAnd) {
      for (int i = 0; i < n; ++i) out[i] = a[2 * i] & a[2 * i + 1] & b[2 * i] & b[2 * i + 1];
    } else {
      for (int i = 0; i < n; ++i) out[i] = a[2 * i] | a[2 * i + 1] | b[2 * i] | b[2 * i + 1];
    }
  }
  for (int j = 0; !halve && j < rows; ++j) {
    int rf, rl;
    AxisSpan(ay, todo.top - ay.dstStart + j, &rf, &rl);
    if (!combine) rl = rf + 1;
    Pixel* out = band.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(n);
    for (int i = 0; i < n; ++i) {
      const int cf = colFirst[i], cl = combine ? colLast[i] : colFirst[i] + 1;
      Pixel v = ss->Row(rf)[cf];
      for (int y = rf; y < rl; ++y) {
        const Pixel* row = ss->Row(y);
        for (int x = (y == rf ? cf + 1 : cf); x < cl; ++x) v = useAnd ? (v & row[x]) : (v | row[x]);
      }
      out[i] = v;
    }
  }
  const SourceConvert conv = MakeConvert(dstDc, *ds, srcDc, *ss);
  if (conv.kind != SourceConvert::Direct) {
    std::vector<Pixel> converted(band.size());
    conv.Row(band.data(), static_cast<int>(band.size()), converted.data());
    band.swap(converted);
  }
  const RopRowFn fn = kRopTable[rop];
  const Pixel pat = RopUsesPattern(rop) ? Pattern(dstDc) : 0;
  for (const RECT& c : clip) {
    RECT r = todo;
    if (!Intersect(&r, c)) continue;
    for (int y = r.top; y < r.bottom; ++y)
      fn(ds->Row(y) + r.left,
         band.data() + static_cast<std::size_t>(y - todo.top) * static_cast<std::size_t>(n) + (r.left - todo.left), pat,
         r.right - r.left);
  }
  ReportBounds(dstDc, clip, todo);
}

}  // namespace

RopRowFn RopRow(unsigned index) { return kRopTable[index & 0xFF]; }

Pixel DcPixel(const DeviceContext& dc, COLORREF c) {
  const Pixel p = ColorToPixel(c);
  const Surface* s = dc.Target();
  return s ? s->Fit(p) : p;
}

bool BrushPixel(const DeviceContext& dc, const BrushObject* brush, Pixel* out) {
  if (!brush || brush->style == BS_NULL) return false;
  *out = DcPixel(dc, brush->color);
  return true;
}

void RopRect(DeviceContext& dc, const RECT& surfaceRect, unsigned ropIndex, Pixel pattern) {
  Surface* s = dc.Target();
  if (!s || Region::RectEmpty(surfaceRect)) return;
  const ClipRects clip(dc);
  const RopRowFn fn = kRopTable[ropIndex & 0xFF];
  for (const RECT& c : clip) {
    RECT r = surfaceRect;
    if (!Intersect(&r, c)) continue;
    for (int y = r.top; y < r.bottom; ++y) fn(s->Row(y) + r.left, nullptr, pattern, r.right - r.left);
  }
  ReportBounds(dc, clip, surfaceRect);
}

void FillSurfaceRect(DeviceContext& dc, const RECT& surfaceRect, Pixel p) { RopRect(dc, surfaceRect, 0xF0, p); }

}  // namespace platform

using platform::DeviceContext;
using platform::FindDC;

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  DeviceContext* dc = FindDC(hdc);
  const unsigned idx = RopIndex(rop);
  if (!dc) return FALSE;
  if (platform::RopUsesSource(idx)) {
    platform::Unsupported("PatBlt rop", rop);
    return FALSE;
  }
  platform::RopRect(*dc, dc->RectToSurface(RECT{x, y, x + w, y + h}), idx,
                    platform::RopUsesPattern(idx) ? platform::Pattern(*dc) : 0);
  return TRUE;
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  DeviceContext* d = FindDC(dst);
  const unsigned idx = RopIndex(rop);
  if (!d) return FALSE;
  if (!platform::RopUsesSource(idx)) return PatBlt(dst, x, y, w, h, rop);
  DeviceContext* s = FindDC(src);
  if (!s) return FALSE;
  // Corners through each DC's mapping, keeping the direction of each extent.
  const POINT d0 = d->ToSurface(POINT{x, y}), d1 = d->ToSurface(POINT{x + w, y + h});
  const POINT s0 = s->ToSurface(POINT{sx, sy}), s1 = s->ToSurface(POINT{sx + sw, sy + sh});
  const int dw = d1.x - d0.x, dh = d1.y - d0.y, srw = s1.x - s0.x, srh = s1.y - s0.y;
  if (dw == srw && dh == srh && dw > 0 && dh > 0) {
    platform::BlitSurface(*d, RECT{d0.x, d0.y, d1.x, d1.y}, *s, s0.x, s0.y, idx);
  } else {
    platform::StretchSurface(*d, d0.x, d0.y, dw, dh, *s, s0.x, s0.y, srw, srh, idx);
  }
  return TRUE;
}

// A copy of equal sizes; StretchBlt takes it straight to the blit when the mappings keep it 1:1.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return StretchBlt(dst, x, y, w, h, src, sx, sy, w, h, rop);
}

BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateBox) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  platform::Surface* s = dc->Target();
  if (!s) return FALSE;
  const platform::Region visible = dc->Clip();
  const RECT all = visible.Bounds();
  const RECT scrollRect = scroll ? dc->RectToSurface(*scroll) : all;
  platform::Region limit = visible;
  if (clip) limit.Intersect(dc->RectToSurface(*clip));
  // Device offsets by the mapping.
  const POINT o0 = dc->ToDevice(POINT{0, 0}), o1 = dc->ToDevice(POINT{dx, dy});
  const int ddx = o1.x - o0.x, ddy = o1.y - o0.y;

  // Only pixels the DC can see move; they land where the clip allows.
  platform::Region source = visible;
  source.Intersect(scrollRect);
  platform::Region moved = source;
  moved.Offset(ddx, ddy);
  moved.Intersect(limit);

  // Read every moved pixel before writing any. One rectangle moves in place, rows taken in the order
  // that reads each before it is overwritten; a ragged region goes through a copy.
  const RECT mb = moved.Bounds();
  if (!moved.IsEmpty() && moved.Rects().size() == 1) {
    const int w = mb.right - mb.left, h = mb.bottom - mb.top;
    const std::size_t bytes = static_cast<std::size_t>(w) * sizeof(platform::Pixel);
    for (int i = 0; i < h; ++i) {
      const int y = ddy > 0 ? mb.bottom - 1 - i : mb.top + i;
      std::memmove(s->Row(y) + mb.left, s->Row(y - ddy) + (mb.left - ddx), bytes);
    }
    dc->Changed(mb);
  } else if (!moved.IsEmpty()) {
    const int w = mb.right - mb.left, h = mb.bottom - mb.top;
    std::unique_ptr<platform::Pixel[]> snap(new platform::Pixel[static_cast<std::size_t>(w) * static_cast<std::size_t>(h)]);
    for (int y = 0; y < h; ++y)
      std::memcpy(snap.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                  s->Row(mb.top + y - ddy) + (mb.left - ddx), static_cast<std::size_t>(w) * sizeof(platform::Pixel));
    for (const RECT& r : moved.Rects())
      for (int y = r.top; y < r.bottom; ++y)
        std::memcpy(s->Row(y) + r.left,
                    snap.get() + static_cast<std::size_t>(y - mb.top) * static_cast<std::size_t>(w) + (r.left - mb.left),
                    static_cast<std::size_t>(r.right - r.left) * sizeof(platform::Pixel));
    dc->Changed(mb);
  }

  // What must be painted again: the scrolled area and where it went, within the clip, less what
  // received moved pixels.
  platform::Region dirty(scrollRect);
  RECT dest = scrollRect;
  OffsetRect(&dest, ddx, ddy);
  dirty.Union(dest);
  dirty.Intersect(limit);
  dirty.Subtract(moved);
  dirty.Offset(-dc->origin.x, -dc->origin.y);
  if (update) {
    auto r = platform::FindGdiObjectAs<platform::RegionObject>(update, platform::GdiKind::Region);
    if (r) r->region = dirty;
  }
  if (updateBox) *updateBox = dirty.Bounds();
  return TRUE;
}
