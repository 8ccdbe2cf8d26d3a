/*
 * Keeps the table of device contexts behind HDC values and implements the GDI calls that read or
 * change their state. Each call looks its handle up with FindDC and returns its failure value when
 * there is none. Coordinates go from logical to device through the window and viewport settings,
 * then to the surface by adding the DC's origin. A memory DC draws on its selected bitmap, any
 * other on the surface it was created with. Clipping combines the surface bounds, the system clip
 * and the application's own region, which SaveDC and RestoreDC carry along with the rest of
 * DcState.
 */
#include "platform/gdi/DeviceContext.h"
#include "platform/sys/Unsupported.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <utility>

namespace platform {

HBITMAP StockBitmapHandle();

namespace {

struct DcTable {
  std::unordered_map<HDC, std::unique_ptr<DeviceContext>> dcs;
  // DC handles come from their own range, apart from GDI objects, so one is never taken for the other.
  HDC next = 0x40000000;
};

DcTable& Dcs() {
  static DcTable table;
  return table;
}

// x * num / den rounded to the nearest, halves away from zero.
LONG MulDivRound(long long x, long long num, long long den) {
  // Keeps the division defined; SetExt also refuses zero extents.
  if (den == 0) return static_cast<LONG>(x);
  long long n = x * num;
  // Works on absolute values and puts the sign back, because integer division cuts toward zero.
  // For 5 * 1 / 2 the sum is (10 + 2) / 4 = 3, and for -5 it gives -3.
  if ((n < 0) != (den < 0)) return static_cast<LONG>(-((std::llabs(n) * 2 + std::llabs(den)) / (2 * std::llabs(den))));
  return static_cast<LONG>((std::llabs(n) * 2 + std::llabs(den)) / (2 * std::llabs(den)));
}

// Gives a new DC its stock objects, each as a handle and as the object behind it. The bitmap is
// left out: CreateCompatibleDC adds one, and a surface DC draws on its target.
void InitState(DcState* s) {
  s->pen = GetStockObject(BLACK_PEN);
  s->penObj = FindGdiObjectAs<PenObject>(s->pen, GdiKind::Pen);
  s->brush = GetStockObject(WHITE_BRUSH);
  s->brushObj = FindGdiObjectAs<BrushObject>(s->brush, GdiKind::Brush);
  s->font = GetStockObject(SYSTEM_FONT);
  s->fontObj = FindGdiObject(s->font);
  s->palette = GetStockObject(DEFAULT_PALETTE);
  s->paletteObj = FindGdiObjectAs<PaletteObject>(s->palette, GdiKind::Palette);
}

HDC AddDC(std::unique_ptr<DeviceContext> dc) {
  DcTable& t = Dcs();
  // Numbers count up and are not handed back on deletion, so an old handle finds nothing instead
  // of a newer DC.
  const HDC h = t.next++;
  t.dcs.emplace(h, std::move(dc));
  return h;
}

// Marks which DC holds a bitmap, when the selected bitmap changes (stock bitmaps belong to no one).
void MoveBitmap(const std::shared_ptr<BitmapObject>& from, const std::shared_ptr<BitmapObject>& to, HDC hdc) {
  if (from == to) return;
  // The mark is cleared only if it names this DC, so a bitmap that another DC holds keeps its
  // mark. DeleteDC passes a null bitmap as the new one to release the old.
  if (from && from->stockId < 0 && from->selectedIn == hdc) from->selectedIn = 0;
  if (to && to->stockId < 0) to->selectedIn = hdc;
}

}  // namespace

// The surface drawn on now. For a memory DC it changes with each newly selected bitmap, so the
// pointer should not be kept across SelectObject or RestoreDC.
Surface* DeviceContext::Target() const {
  if (memory) return state.bitmapObj ? state.bitmapObj->surface.get() : nullptr;
  return target.get();
}

// The area that may be drawn, in surface coordinates; empty when there is no surface.
Region DeviceContext::Clip() const {
  const Surface* s = Target();
  if (!s) return Region();
  Region r(s->Bounds());
  if (systemClip) r.Intersect(*systemClip);
  if (state.clip) {
    // The application's region is stored relative to the DC's origin, so a copy is shifted here
    // and the stored one stays valid when SetSurfaceDCPlace moves the DC.
    Region app = *state.clip;
    app.Offset(origin.x, origin.y);
    r.Intersect(app);
  }
  return r;
}

// Takes off the window origin, scales by viewport over window extent, then adds the viewport
// origin. With window origin 10, extents 200 over 100 and viewport origin 5, x = 60 becomes 50 *
// 200 / 100 + 5 = 105. The DC's origin on the surface is not included.
POINT DeviceContext::ToDevice(POINT p) const {
  const DcState& s = state;
  if (s.mapMode == MM_TEXT)
    return POINT{p.x - s.windowOrg.x + s.viewportOrg.x, p.y - s.windowOrg.y + s.viewportOrg.y};
  return POINT{MulDivRound(p.x - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) + s.viewportOrg.x,
               MulDivRound(p.y - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) + s.viewportOrg.y};
}

// The inverse of ToDevice, with the extents swapped: 105 in the example there gives 100 * 100 /
// 200 + 10 = 60. Because both round, a trip there and back may not return the exact start when the
// scale is not 1.
POINT DeviceContext::ToLogical(POINT p) const {
  const DcState& s = state;
  if (s.mapMode == MM_TEXT)
    return POINT{p.x - s.viewportOrg.x + s.windowOrg.x, p.y - s.viewportOrg.y + s.windowOrg.y};
  return POINT{MulDivRound(p.x - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) + s.windowOrg.x,
               MulDivRound(p.y - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) + s.windowOrg.y};
}

RECT DeviceContext::RectToSurface(const RECT& r) const {
  const POINT a = ToSurface(POINT{r.left, r.top});
  const POINT b = ToSurface(POINT{r.right, r.bottom});
  // Extents of opposite sign flip an axis, so the corners are sorted again to keep left <= right
  // and top <= bottom.
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

int DeviceContext::WidthToDevice(int w) const {
  if (state.mapMode == MM_TEXT) return w;
  // Uses the horizontal scale alone and drops the sign a flipped axis would give. Small widths can
  // round to 0: 1 at a viewport extent of 1 over a window extent of 4 does.
  return std::abs(MulDivRound(w, state.viewportExt.cx, state.windowExt.cx));
}

// Makes a DC that shares ownership of the surface, so the surface lives at least as long as the
// DC. The clip is copied and is in surface coordinates, not relative to the origin. A null surface
// gives handle 0.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const Region* clip, SurfaceChanged changed) {
  if (!surface) return 0;
  auto dc = std::make_unique<DeviceContext>();
  InitState(&dc->state);
  dc->target = std::move(surface);
  dc->origin = origin;
  if (clip) dc->systemClip = *clip;
  dc->changed = std::move(changed);
  return AddDC(std::move(dc));
}

// Moves an existing surface DC. A null clip removes the old system clip; the application's own
// clip and the rest of the state are untouched. Memory DCs are refused.
bool SetSurfaceDCPlace(HDC hdc, POINT origin, const Region* clip) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || dc->memory) return false;
  dc->origin = origin;
  if (clip)
    dc->systemClip = *clip;
  else
    dc->systemClip.reset();
  return true;
}

// The table owns the result, which stays valid until DeleteDC; adding other DCs does not move it.
DeviceContext* FindDC(HDC hdc) {
  DcTable& t = Dcs();
  auto it = t.dcs.find(hdc);
  return it == t.dcs.end() ? nullptr : it->second.get();
}

std::size_t CountDCs() { return Dcs().dcs.size(); }

}  // namespace platform

using platform::DeviceContext;
using platform::FindDC;
using platform::GdiKind;

HDC CreateCompatibleDC(HDC hdc) {
  // The given DC is only checked for existence; nothing is copied from it. Handle 0 is accepted.
  if (hdc != 0 && !FindDC(hdc)) return 0;
  auto dc = std::make_unique<DeviceContext>();
  platform::InitState(&dc->state);
  dc->memory = true;
  // A memory DC starts on the stock bitmap, which gives callers a handle to select back later.
  dc->state.bitmap = platform::StockBitmapHandle();
  dc->state.bitmapObj = platform::FindGdiObjectAs<platform::BitmapObject>(dc->state.bitmap, GdiKind::Bitmap);
  return platform::AddDC(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  // Releases the bitmap marks before the DC goes, for the current state and the saved ones, so
  // that those bitmaps no longer name a dead handle.
  platform::MoveBitmap(dc->state.bitmapObj, nullptr, hdc);
  for (auto& s : dc->saved) platform::MoveBitmap(s.bitmapObj, nullptr, hdc);
  platform::Dcs().dcs.erase(hdc);
  return TRUE;
}

int SaveDC(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  // The new depth is also the level to pass to RestoreDC, counting from 1. Origin, system clip and
  // target are not part of the saved state.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int saved) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  const int depth = static_cast<int>(dc->saved.size());
  // A negative value counts back from the newest level: at depth 3, -1 means level 3 and -2 means
  // level 2.
  const int level = saved < 0 ? depth + 1 + saved : saved;
  if (level < 1 || level > depth) return FALSE;
  // Held here because the next line overwrites the state, and MoveBitmap needs the old bitmap to
  // clear its mark.
  auto before = dc->state.bitmapObj;
  dc->state = dc->saved[static_cast<std::size_t>(level - 1)];
  // Drops the restored level and all above it, so a level can be restored once.
  dc->saved.resize(static_cast<std::size_t>(level - 1));
  platform::MoveBitmap(before, dc->state.bitmapObj, hdc);
  return TRUE;
}

// Puts an object into the slot of its kind and returns the handle it replaced, or 0 on failure.
// The state also holds a shared pointer to the object, so drawing does not need to look the handle
// up again.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
  DeviceContext* dc = FindDC(hdc);
  if (platform::ReportSystemColorBrush(obj, "SelectObject")) return 0;
  auto o = platform::FindGdiObject(obj);
  if (!dc || !o) return 0;
  platform::DcState& s = dc->state;
  HGDIOBJ old = 0;
  switch (o->kind) {
    case GdiKind::Pen:
      old = s.pen;
      s.pen = obj;
      s.penObj = std::static_pointer_cast<platform::PenObject>(o);
      break;
    case GdiKind::Brush:
      old = s.brush;
      s.brush = obj;
      s.brushObj = std::static_pointer_cast<platform::BrushObject>(o);
      break;
    case GdiKind::Font:
      old = s.font;
      s.font = obj;
      s.fontObj = o;
      break;
    case GdiKind::Bitmap: {
      auto b = std::static_pointer_cast<platform::BitmapObject>(o);
      // A surface DC draws on its own target, so a bitmap selected there would have no effect.
      if (!dc->memory) return 0;
      // A bitmap that is not stock can be in one DC at a time. Selecting it again into the same DC
      // is allowed, and a mark naming a DC that is gone does not count.
      if (b->stockId < 0 && b->selectedIn != 0 && b->selectedIn != hdc && FindDC(b->selectedIn)) return 0;
      old = s.bitmap;
      platform::MoveBitmap(s.bitmapObj, b, hdc);
      s.bitmap = obj;
      s.bitmapObj = b;
      break;
    }
    // Returns the kind of the resulting clip, not a handle, so callers must not select the result
    // back.
    case GdiKind::Region: return static_cast<HGDIOBJ>(SelectClipRgn(hdc, obj));
    case GdiKind::Palette: return 0;  // SelectPalette selects palettes
  }
  return old;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  switch (type) {
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_PAL: return dc->state.palette;
    case OBJ_BITMAP: return dc->state.bitmap;
    default: return 0;
  }
}

int GetDeviceCaps(HDC hdc, int index) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  // Sizes come from the current target, so a memory DC reports those of its selected bitmap.
  const platform::Surface* s = dc->Target();
  switch (index) {
    case HORZRES: return s ? s->Width() : 0;
    case VERTRES: return s ? s->Height() : 0;
    case BITSPIXEL: return s && s->IsMono() ? 1 : 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case RASTERCAPS: return 0;  // no palette device
    case SIZEPALETTE: return 0;
    case NUMCOLORS: return -1;
    default: return 0;
  }
}

COLORREF SetTextColor(HDC hdc, COLORREF c) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->state.textColor, c);
}
COLORREF GetTextColor(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? dc->state.textColor : CLR_INVALID;
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->state.bkColor, c);
}
COLORREF GetBkColor(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? dc->state.bkColor : CLR_INVALID;
}
int SetBkMode(HDC hdc, int mode) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  // An unsupported mode is reported and leaves the old one in place; the same holds for
  // SetStretchBltMode and SetMapMode.
  if (mode != TRANSPARENT && mode != OPAQUE) {
    platform::Unsupported("SetBkMode", mode);
    return 0;
  }
  return std::exchange(dc->state.bkMode, mode);
}
int GetBkMode(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? dc->state.bkMode : 0;
}
int SetStretchBltMode(HDC hdc, int mode) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  if (mode < BLACKONWHITE || mode > HALFTONE) {
    platform::Unsupported("SetStretchBltMode", mode);
    return 0;
  }
  return std::exchange(dc->state.stretchMode, mode);
}
int GetStretchBltMode(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? dc->state.stretchMode : 0;
}

int SetMapMode(HDC hdc, int mode) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return 0;
  if (mode != MM_TEXT && mode != MM_ANISOTROPIC) {
    platform::Unsupported("SetMapMode", mode);
    return 0;
  }
  const int old = dc->state.mapMode;
  dc->state.mapMode = mode;
  if (mode == MM_TEXT) {
    // Returning to MM_TEXT resets the scale to 1:1, so a later switch to MM_ANISOTROPIC does not
    // pick up old extents. The origins are kept, since MM_TEXT uses them too.
    dc->state.windowExt = SIZE{1, 1};
    dc->state.viewportExt = SIZE{1, 1};
  }
  return old;
}
int GetMapMode(HDC hdc) {
  DeviceContext* dc = FindDC(hdc);
  return dc ? dc->state.mapMode : 0;
}

namespace {

// Extents are ignored in MM_TEXT and may not be zero.
BOOL SetExt(HDC hdc, int x, int y, SIZE* old, bool window) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  SIZE& ext = window ? dc->state.windowExt : dc->state.viewportExt;
  // Written before the checks below, so the caller gets the current extent even when the new one
  // is ignored or refused.
  if (old) *old = ext;
  // Reports success without storing anything, so SetMapMode(MM_ANISOTROPIC) has to come before the
  // extents. Negative extents are accepted there and flip the axis.
  if (dc->state.mapMode == MM_TEXT) return TRUE;
  if (x == 0 || y == 0) return FALSE;
  ext = SIZE{x, y};
  return TRUE;
}

BOOL SetOrg(HDC hdc, int x, int y, POINT* old, bool window) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  POINT& org = window ? dc->state.windowOrg : dc->state.viewportOrg;
  if (old) *old = org;
  org = POINT{x, y};
  return TRUE;
}

// Shared body of the four getters below; the member pointer chooses which field of the state is
// copied out.
template <class T>
BOOL Get(HDC hdc, T* out, T platform::DcState::*field) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->state.*field;
  return TRUE;
}

}  // namespace

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* old) { return SetExt(hdc, x, y, old, true); }
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* old) { return SetExt(hdc, x, y, old, false); }
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) { return SetOrg(hdc, x, y, old, true); }
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) { return SetOrg(hdc, x, y, old, false); }
BOOL GetWindowExtEx(HDC hdc, SIZE* out) { return Get(hdc, out, &platform::DcState::windowExt); }
BOOL GetViewportExtEx(HDC hdc, SIZE* out) { return Get(hdc, out, &platform::DcState::viewportExt); }
BOOL GetWindowOrgEx(HDC hdc, POINT* out) { return Get(hdc, out, &platform::DcState::windowOrg); }
BOOL GetViewportOrgEx(HDC hdc, POINT* out) { return Get(hdc, out, &platform::DcState::viewportOrg); }

BOOL LPtoDP(HDC hdc, POINT* pts, int count) {
  DeviceContext* dc = FindDC(hdc);
  // A null array is accepted when there are no points to convert.
  if (!dc || (!pts && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = dc->ToDevice(pts[i]);
  return TRUE;
}

BOOL DPtoLP(HDC hdc, POINT* pts, int count) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || (!pts && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) pts[i] = dc->ToLogical(pts[i]);
  return TRUE;
}

namespace {

int RegionKind(const platform::Region& r) {
  if (r.IsEmpty()) return NULLREGION;
  return r.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The device rectangle of a logical one.
RECT ToDeviceRect(const DeviceContext* dc, int l, int t, int r, int b) {
  const POINT a = dc->ToDevice(POINT{l, t});
  const POINT c = dc->ToDevice(POINT{r, b});
  return RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// The whole device area, for a DC with no clip region yet.
platform::Region DeviceArea(const DeviceContext* dc) {
  const platform::Surface* s = dc->Target();
  if (!s) return platform::Region();
  platform::Region r(s->Bounds());
  if (dc->systemClip) r.Intersect(*dc->systemClip);
  // Turns surface coordinates into device ones, the reverse of the shift in Clip. A 640 x 480
  // surface with origin (100, 50) gives -100, -50 to 540, 430.
  r.Offset(-dc->origin.x, -dc->origin.y);
  return r;
}

}  // namespace

int SelectClipRgn(HDC hdc, HRGN rgn) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return ERROR;
  if (rgn == 0) {
    dc->state.clip.reset();
  } else {
    auto r = platform::FindGdiObjectAs<platform::RegionObject>(rgn, GdiKind::Region);
    if (!r) return ERROR;
    // The region is copied, so later changes to the caller's region or its deletion do not affect
    // the DC. It is taken in device coordinates, whatever the map mode.
    dc->state.clip = r->region;
  }
  // The kind describes the clip after the surface bounds and system clip are applied, so a region
  // wholly outside them gives NULLREGION.
  return RegionKind(dc->Clip());
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return ERROR;
  // No stored clip means no limit, so there must be a real region to cut down first.
  if (!dc->state.clip) dc->state.clip = DeviceArea(dc);
  dc->state.clip->Intersect(ToDeviceRect(dc, left, top, right, bottom));
  return RegionKind(dc->Clip());
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return ERROR;
  // Without this start there would be nothing to subtract from; the result is the whole area with
  // a hole in it.
  if (!dc->state.clip) dc->state.clip = DeviceArea(dc);
  dc->state.clip->Subtract(ToDeviceRect(dc, left, top, right, bottom));
  return RegionKind(dc->Clip());
}

int GetClipBox(HDC hdc, RECT* out) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc || !out) return ERROR;
  const platform::Region clip = dc->Clip();
  RECT b = clip.Bounds();
  // Clip works in surface coordinates, so the origin comes off before the mapping is undone. The
  // caller gets logical units, ready to pass to drawing calls.
  const POINT a = dc->ToLogical(POINT{b.left - dc->origin.x, b.top - dc->origin.y});
  const POINT c = dc->ToLogical(POINT{b.right - dc->origin.x, b.bottom - dc->origin.y});
  *out = RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  return RegionKind(clip);
}

BOOL PtVisible(HDC hdc, int x, int y) {
  DeviceContext* dc = FindDC(hdc);
  if (!dc) return FALSE;
  // The point goes all the way to surface coordinates, because that is what Clip returns.
  const POINT p = dc->ToSurface(POINT{x, y});
  return dc->Clip().Contains(p.x, p.y) ? TRUE : FALSE;
}
