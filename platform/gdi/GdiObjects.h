/*
 * Ties the life of a GDI handle to a C++ object. The derived classes either wrap a handle that
 * already exists, which by default stays the caller's to delete, or call the matching GDI create
 * function and own the result. The base class keeps the handle and the ownership flag, and its
 * virtual destructor does the release for every kind of object. The conversion operators lend the
 * handle to GDI calls without giving up ownership. Creation reports no error of its own: a failure
 * leaves a zero handle, so test IsOK before drawing.
 */
#pragma once
// The framework's wrappers of GDI objects. Each owns its handle unless made around one with
// autoDelete false; DeleteObject of a handle still selected in a DC is safe (the DC keeps the object).

#include "platform/gdi/Color.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Region.h"

class TGdiBase {
 public:
  // Copying is barred because two owners of one handle would both delete it.
  TGdiBase(const TGdiBase&) = delete;
  TGdiBase& operator=(const TGdiBase&) = delete;
  virtual ~TGdiBase() {
    if (ShouldDelete && Handle) ::DeleteObject(Handle);
  }
  HGDIOBJ GetHandle() const { return Handle; }
  bool IsOK() const { return Handle != 0; }

 protected:
  // Starts with no handle but with ownership on, so a constructor that assigns Handle in its body
  // owns it at once.
  TGdiBase() = default;
  TGdiBase(HGDIOBJ h, bool autoDelete) : Handle(h), ShouldDelete(autoDelete) {}
  HGDIOBJ Handle = 0;
  bool ShouldDelete = true;
};

class TPen : public TGdiBase {
 public:
  TPen(HPEN h, bool autoDelete = false) : TGdiBase(h, autoDelete) {}
  TPen(TColor color, int width = 1, int style = PS_SOLID) : TGdiBase(::CreatePen(style, width, color), true) {}
  explicit TPen(const LOGPEN& lp) : TGdiBase(::CreatePenIndirect(&lp), true) {}
  operator HPEN() const { return Handle; }
};

class TBrush : public TGdiBase {
 public:
  TBrush(HBRUSH h, bool autoDelete = false) : TGdiBase(h, autoDelete) {}
  TBrush(TColor color) : TGdiBase(::CreateSolidBrush(color), true) {}
  explicit TBrush(const LOGBRUSH& lb) : TGdiBase(::CreateBrushIndirect(&lb), true) {}
  operator HBRUSH() const { return Handle; }
};

class TBitmap : public TGdiBase {
 public:
  TBitmap(HBITMAP h, bool autoDelete = false) : TGdiBase(h, autoDelete) {}
  // The defaults make a monochrome bitmap. With null bits the pixels start undefined, so draw over
  // them before reading.
  TBitmap(int width, int height, UINT planes = 1, UINT bitsPerPixel = 1, const void* bits = nullptr)
      : TGdiBase(::CreateBitmap(width, height, planes, bitsPerPixel, bits), true) {}
  // Compatible with a DC (see CreateCompatibleBitmap).
  TBitmap(HDC dc, int width, int height) : TGdiBase(::CreateCompatibleBitmap(dc, width, height), true) {}
  operator HBITMAP() const { return Handle; }
  int Width() const;
  int Height() const;
  // The global function returns the bytes stored, zero on failure, so use out only after true.
  bool GetObject(BITMAP& out) const { return ::GetObject(Handle, sizeof out, &out) != 0; }
};

class TPalette : public TGdiBase {
 public:
  TPalette(HPALETTE h, bool autoDelete = false) : TGdiBase(h, autoDelete) {}
  // A null pointer, no entries or more than 256 entries give a zero handle.
  explicit TPalette(const LOGPALETTE* lp) : TGdiBase(::CreatePalette(lp), true) {}
  // From a colour table (as a DIB holds it).
  TPalette(const RGBQUAD* colors, int count);
  operator HPALETTE() const { return Handle; }
  // A null buffer asks for the size of the palette, not for entries.
  UINT GetNumEntries() const { return ::GetPaletteEntries(Handle, 0, 0, nullptr); }
  UINT GetPaletteEntries(WORD start, WORD count, PALETTEENTRY* out) const {
    return ::GetPaletteEntries(Handle, start, count, out);
  }
  UINT SetPaletteEntries(WORD start, WORD count, const PALETTEENTRY* in) {
    return ::SetPaletteEntries(Handle, start, count, in);
  }
};

class TRegion : public TGdiBase {
 public:
  TRegion(HRGN h, bool autoDelete = false) : TGdiBase(h, autoDelete) {}
  explicit TRegion(const RECT& r) : TGdiBase(::CreateRectRgnIndirect(&r), true) {}
  operator HRGN() const { return Handle; }
};
