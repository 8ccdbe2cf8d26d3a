/*
 * Keeps the one table that turns GDI handles into shared objects, and implements the calls that
 * create, describe, classify and delete them. Creation calls build an object and pass it to
 * AddGdiObject, which gives it the next id. Lookups go through FindGdiObject, which sends a fixed
 * low range of handles to the stock objects, built on first use, and the rest to the map. Removing
 * a handle drops only the table's reference, so other holders keep the object. The table has no
 * lock, so its users must stay on one thread.
 */
#include "platform/gdi/GdiObject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/DeviceContext.h"
#include "platform/sys/Unsupported.h"

namespace platform {

namespace {

// Stock objects keep fixed handles below the first ordinary one, and above the values
// (HBRUSH)(COLOR_x + 1) takes, so such a brush is never taken for a stock object.
constexpr HGDIOBJ kStockBase = 0x80;
// One past the highest stock number, DEFAULT_GUI_FONT (17); number 9 within the range has no
// object.
constexpr int kStockCount = 18;
constexpr int kStockBitmap = kStockCount;  // the 1 x 1 monochrome bitmap of a new memory DC
// Stock handles run from 0x80 to 0x92, so ids counted up from here do not collide with them.
constexpr HGDIOBJ kFirstHandle = 0x1000;

struct ObjectTable {
  std::unordered_map<HGDIOBJ, std::shared_ptr<GdiObject>> objects;
  HGDIOBJ next = kFirstHandle;
  // The extra slot holds the stock bitmap, whose id equals kStockCount.
  std::shared_ptr<GdiObject> stock[kStockCount + 1];
};

// A function-local static is built on first call, so use during static initialisation elsewhere
// still finds a constructed table.
ObjectTable& Table() {
  static ObjectTable table;
  return table;
}

std::shared_ptr<GdiObject> MakeStock(int id) {
  std::shared_ptr<GdiObject> obj;
  auto brush = [](UINT style, COLORREF c) {
    auto b = std::make_shared<BrushObject>();
    b->style = style;
    b->color = c;
    return b;
  };
  auto pen = [](int style, COLORREF c) {
    auto p = std::make_shared<PenObject>();
    p->style = style;
    p->color = c;
    return p;
  };
  switch (id) {
    case WHITE_BRUSH: obj = brush(BS_SOLID, 0xFFFFFF); break;
    case LTGRAY_BRUSH: obj = brush(BS_SOLID, 0xC0C0C0); break;
    case GRAY_BRUSH: obj = brush(BS_SOLID, 0x808080); break;
    case DKGRAY_BRUSH: obj = brush(BS_SOLID, 0x404040); break;
    case BLACK_BRUSH: obj = brush(BS_SOLID, 0x000000); break;
    case NULL_BRUSH: obj = brush(BS_NULL, 0); break;
    case WHITE_PEN: obj = pen(PS_SOLID, 0xFFFFFF); break;
    case BLACK_PEN: obj = pen(PS_SOLID, 0x000000); break;
    case NULL_PEN: obj = pen(PS_NULL, 0); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: obj = std::make_shared<GdiObject>(GdiKind::Font); break;
    case DEFAULT_PALETTE: {
      auto p = std::make_shared<PaletteObject>();
      for (unsigned i = 0; i < 20; ++i) {
        // A Pixel carries red in bits 16 to 23, unlike a COLORREF, which has it in the low byte:
        // 0xC08040 would give red 0xC0, green 0x80, blue 0x40.
        const Pixel px = DefaultPalettePixel(i);
        p->entries.push_back(PALETTEENTRY{static_cast<BYTE>(px >> 16), static_cast<BYTE>(px >> 8),
                                          static_cast<BYTE>(px), 0});
      }
      obj = p;
      break;
    }
    case kStockBitmap: {
      auto b = std::make_shared<BitmapObject>();
      b->surface = std::make_shared<Surface>(1, 1, true);
      obj = b;
      break;
    }
    default: return nullptr;
  }
  // Any id of 0 or more marks the object as stock; ordinary objects keep -1, and DeleteObject
  // tells them apart by this.
  obj->stockId = id;
  return obj;
}

std::shared_ptr<GdiObject> Stock(int id) {
  // The upper bound is inclusive so that the stock bitmap passes; GetStockObject applies the
  // stricter limit.
  if (id < 0 || id > kStockCount) return nullptr;
  auto& slot = Table().stock[id];
  if (!slot) slot = MakeStock(id);
  return slot;
}

// Shared tail of the Describe methods: a null out asks for the full size, otherwise the copy is
// cut to the smaller of the two sizes. A 2-byte source with a 4-byte buffer copies and returns 2.
int CopyOut(const void* src, int srcSize, int size, void* out) {
  if (!out) return srcSize;
  const int n = std::min(size, srcSize);
  if (n <= 0) return 0;
  std::memcpy(out, src, static_cast<std::size_t>(n));
  return n;
}

}  // namespace

int GdiObject::Describe(int, void*) const { return 0; }

int PenObject::Describe(int size, void* out) const {
  LOGPEN lp;
  lp.lopnStyle = static_cast<UINT>(style);
  lp.lopnWidth = POINT{width, 0};
  lp.lopnColor = color;
  return CopyOut(&lp, sizeof lp, size, out);
}

int BrushObject::Describe(int size, void* out) const {
  LOGBRUSH lb;
  lb.lbStyle = style;
  lb.lbColor = color;
  return CopyOut(&lb, sizeof lb, size, out);
}

int BitmapObject::Describe(int size, void* out) const {
  BITMAP bm;
  if (surface) {
    bm.bmWidth = surface->Width();
    bm.bmHeight = surface->Height();
    bm.bmBitsPixel = surface->IsMono() ? 1 : 32;
    // Monochrome rows are padded to whole 16-bit words: a width of 17 gives (17 + 15) / 16 * 2 = 4
    // bytes.
    bm.bmWidthBytes = surface->IsMono() ? (surface->Width() + 15) / 16 * 2 : surface->Width() * 4;
  }
  return CopyOut(&bm, sizeof bm, size, out);
}

int PaletteObject::Describe(int size, void* out) const {
  // A palette describes itself by its entry count alone, as a 16-bit value.
  const WORD n = static_cast<WORD>(entries.size());
  return CopyOut(&n, sizeof n, size, out);
}

HGDIOBJ AddGdiObject(std::shared_ptr<GdiObject> obj) {
  if (!obj) return 0;
  ObjectTable& t = Table();
  const HGDIOBJ h = t.next++;
  t.objects.emplace(h, std::move(obj));
  return h;
}

bool ReportSystemColorBrush(HGDIOBJ h, const char* call) {
  if (h < 1 || h > kLastSystemColorBrush) return false;
  char what[96];
  std::snprintf(what, sizeof what, "%s: system colour brush (HBRUSH)(COLOR_x + 1), COLOR_x", call);
  // Takes off the 1 that the brush value adds, so handle 6 is reported as colour 5.
  Unsupported(what, static_cast<long long>(h) - 1);
  return true;
}

std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ h) {
  // Handle 0x84 becomes stock id 4, the black brush. The inclusive end lets a memory DC's initial
  // bitmap be found too.
  if (h >= kStockBase && h <= kStockBase + kStockCount) return Stock(static_cast<int>(h - kStockBase));
  ObjectTable& t = Table();
  auto it = t.objects.find(h);
  return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveGdiObject(HGDIOBJ h) { return Table().objects.erase(h) != 0; }

std::size_t CountGdiObjects() { return Table().objects.size(); }

HBITMAP CreateBitmapFromSurface(std::shared_ptr<Surface> surface) {
  if (!surface || surface->IsEmpty()) return 0;
  auto b = std::make_shared<BitmapObject>();
  b->surface = std::move(surface);
  return AddGdiObject(b);
}

std::shared_ptr<Surface> BitmapSurface(HBITMAP bmp) {
  auto b = FindGdiObjectAs<BitmapObject>(bmp, GdiKind::Bitmap);
  return b ? b->surface : nullptr;
}

// The handle of the bitmap a new memory DC holds.
HBITMAP StockBitmapHandle() { return kStockBase + kStockBitmap; }

}  // namespace platform

using platform::BrushObject;
using platform::GdiKind;
using platform::PenObject;

HGDIOBJ GetStockObject(int which) {
  // Refuses the internal stock bitmap by range and the gap at 9 by the null that Stock returns for
  // it.
  if (which < 0 || which >= platform::kStockCount || !platform::Stock(which)) return 0;
  return platform::kStockBase + static_cast<HGDIOBJ>(which);
}

BOOL DeleteObject(HGDIOBJ obj) {
  auto o = platform::FindGdiObject(obj);
  if (!o) return FALSE;
  if (o->stockId >= 0) return TRUE;  // stock objects stay
  // A DC that still holds the object keeps it alive until it lets go.
  return platform::RemoveGdiObject(obj) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ obj) {
  // DCs have no GdiKind, so the handle is tried as a DC before the object table is searched.
  if (platform::DeviceContext* dc = platform::FindDC(obj)) return dc->memory ? OBJ_MEMDC : OBJ_DC;
  auto o = platform::FindGdiObject(obj);
  if (!o) return 0;
  switch (o->kind) {
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
    case GdiKind::Palette: return OBJ_PAL;
  }
  return 0;
}

int GetObject(HGDIOBJ obj, int size, void* out) {
  auto o = platform::FindGdiObject(obj);
  if (!o || size < 0) return 0;
  // Kinds that do not override Describe, such as regions and the stock fonts, answer 0 here.
  return o->Describe(size, out);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style != PS_SOLID && style != PS_NULL && style != PS_INSIDEFRAME) {
    platform::Unsupported("CreatePen style", style);
    return 0;
  }
  auto p = std::make_shared<PenObject>();
  p->style = style;
  // A negative width is stored as 0, which still draws one pixel wide.
  p->width = width < 0 ? 0 : width;
  p->color = color;
  return platform::AddGdiObject(p);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return 0;
  // Only the x part of the width is used, and CreatePen applies its own style check.
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<BrushObject>();
  b->color = color;
  return platform::AddGdiObject(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return 0;
  // BS_HOLLOW has the same value as BS_NULL, so it passes as well. The hatch value is not stored.
  if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL) {
    platform::Unsupported("CreateBrushIndirect style", lb->lbStyle);
    return 0;
  }
  auto b = std::make_shared<BrushObject>();
  b->style = lb->lbStyle;
  b->color = lb->lbColor;
  return platform::AddGdiObject(b);
}
