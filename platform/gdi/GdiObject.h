#pragma once
// The table behind GDI handles. Each handle is an id that names one object; objects are shared, so a
// DC that still holds a deleted pen or bitmap keeps drawing with it safely until it lets go of it.

#include <memory>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"

namespace platform {

enum class GdiKind { Pen, Brush, Font, Bitmap, Region, Palette };

struct GdiObject {
  explicit GdiObject(GdiKind k) : kind(k) {}
  virtual ~GdiObject() = default;
  // GetObject's answer: bytes written to out (at most size), or the size needed when out is null.
  virtual int Describe(int size, void* out) const;
  GdiKind kind;
  int stockId = -1;  // GetStockObject's number for stock objects, which DeleteObject leaves alone
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(GdiKind::Pen) {}
  int Describe(int size, void* out) const override;
  int style = PS_SOLID;
  int width = 1;  // logical units; 0 and 1 draw one pixel wide
  COLORREF color = 0;
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(GdiKind::Brush) {}
  int Describe(int size, void* out) const override;
  UINT style = BS_SOLID;
  COLORREF color = 0;
};

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(GdiKind::Bitmap) {}
  int Describe(int size, void* out) const override;
  std::shared_ptr<Surface> surface;
  HDC selectedIn = 0;  // the memory DC that holds it (a bitmap is in at most one DC)
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(GdiKind::Region) {}
  Region region;
};

struct PaletteObject : GdiObject {
  PaletteObject() : GdiObject(GdiKind::Palette) {}
  int Describe(int size, void* out) const override;
  std::vector<PALETTEENTRY> entries;
};

// Fonts are the text layer's: it derives its font object from GdiObject with kind Font. The stock
// fonts are entries of kind Font with no derived object; the text layer knows them by stockId.

// Adds an object to the table and gives its new handle (never 0, never reused).
HGDIOBJ AddGdiObject(std::shared_ptr<GdiObject> obj);
// The object of a handle, or null when there is none (or it is not of the kind asked for).
std::shared_ptr<GdiObject> FindGdiObject(HGDIOBJ h);
// The system colour brushes, (HBRUSH)(COLOR_x + 1), are not built: a brush of that value is reported
// by the call's name (true), and the call fails.
constexpr HGDIOBJ kLastSystemColorBrush = 31;
bool ReportSystemColorBrush(HGDIOBJ h, const char* call);
template <class T>
std::shared_ptr<T> FindGdiObjectAs(HGDIOBJ h, GdiKind kind) {
  if (kind == GdiKind::Brush && ReportSystemColorBrush(h, "brush")) return nullptr;
  auto obj = FindGdiObject(h);
  if (!obj || obj->kind != kind) return nullptr;
  return std::static_pointer_cast<T>(obj);
}
// Removes a handle from the table; the object lives on while something still holds it.
bool RemoveGdiObject(HGDIOBJ h);
// Number of live objects that are not stock objects, for tests that look for leaks.
std::size_t CountGdiObjects();

// A handle of a bitmap made around a surface (for the text layer, the screen and tests).
HBITMAP CreateBitmapFromSurface(std::shared_ptr<Surface> surface);
// The surface of a bitmap handle, or null.
std::shared_ptr<Surface> BitmapSurface(HBITMAP bmp);

}  // namespace platform
