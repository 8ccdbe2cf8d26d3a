/*
 * Wraps drawing handles in objects that put back what they displaced. A TDC keeps the first pen,
 * brush, font, bitmap and palette it replaced, and its destructor selects them again. The owning
 * classes do this before they give up their handle, then zero it so that the base destructor finds
 * nothing to do. Window DCs come from the installed hooks, or from a small shared surface when no
 * getDC hook is set. The hooks are read again on release, so they must stay the same while such a
 * DC lives.
 */
#include "platform/gdi/Dc.h"

#include "platform/gdi/DeviceContext.h"

namespace platform {

namespace {

WindowDcHooks& Hooks() {
  static WindowDcHooks hooks;
  return hooks;
}

// Without a window system, window DCs draw on a small surface of their own, so that measuring (fonts,
// extents) works in tools and tests that have no screen.
HDC FallbackDC(HWND) {
  // One surface serves every fallback DC, so pixels drawn through one are still there for the
  // next; deleting the DC leaves the surface alive.
  static std::shared_ptr<Surface> surface = std::make_shared<Surface>(64, 64);
  return CreateSurfaceDC(surface, POINT{0, 0}, nullptr, nullptr);
}

int FallbackRelease(HWND, HDC hdc) { return DeleteDC(hdc); }

}  // namespace

void SetWindowDcHooks(const WindowDcHooks& hooks) { Hooks() = hooks; }
const WindowDcHooks& GetWindowDcHooks() { return Hooks(); }

}  // namespace platform

TDC::~TDC() { RestoreObjects(); }

void TDC::Select(HGDIOBJ obj, HGDIOBJ& orig) {
  const HGDIOBJ old = ::SelectObject(Handle, obj);
  // Only the first displaced handle is kept: after selecting pen A and then pen B, OrigPen still
  // names the pen from before A. A failed select returns 0 and records nothing.
  if (old && !orig) orig = old;
}

void TDC::Restore(HGDIOBJ& orig) {
  if (orig) ::SelectObject(Handle, orig);
  // Zeroing lets the next Select record afresh and makes a second Restore harmless.
  orig = 0;
}

void TDC::SelectObject(const TGdiBase& obj) {
  switch (::GetObjectType(obj.GetHandle())) {
    case OBJ_PEN: Select(obj.GetHandle(), OrigPen); break;
    case OBJ_BRUSH: Select(obj.GetHandle(), OrigBrush); break;
    case OBJ_FONT: Select(obj.GetHandle(), OrigFont); break;
    case OBJ_BITMAP: Select(obj.GetHandle(), OrigBitmap); break;
    case OBJ_PAL: {
      // The plain SelectObject call returns 0 for palettes, so they need this call and their own
      // bookkeeping.
      const HPALETTE old = ::SelectPalette(Handle, obj.GetHandle(), FALSE);
      if (old && !OrigPalette) OrigPalette = old;
      break;
    }
    // The clip region is copied into the DC and no old one is remembered, so RestoreObjects does
    // not undo it.
    case OBJ_REGION: ::SelectClipRgn(Handle, obj.GetHandle()); break;
    default: break;
  }
}

void TDC::SelectStockObject(int index) {
  const HGDIOBJ obj = ::GetStockObject(index);
  switch (::GetObjectType(obj)) {
    case OBJ_PEN: Select(obj, OrigPen); break;
    case OBJ_BRUSH: Select(obj, OrigBrush); break;
    case OBJ_FONT: Select(obj, OrigFont); break;
    case OBJ_PAL: {
      const HPALETTE old = ::SelectPalette(Handle, obj, FALSE);
      if (old && !OrigPalette) OrigPalette = old;
      break;
    }
    default: break;
  }
}

void TDC::SelectObject(const TPalette& pal, bool forceBackground) {
  const HPALETTE old = ::SelectPalette(Handle, pal.GetHandle(), forceBackground);
  if (old && !OrigPalette) OrigPalette = old;
}

void TDC::RestorePalette() {
  if (OrigPalette) ::SelectPalette(Handle, OrigPalette, FALSE);
  OrigPalette = 0;
}

void TDC::RestoreObjects() {
  if (!Handle) return;
  RestorePen();
  RestoreBrush();
  RestoreFont();
  RestoreBitmap();
  RestorePalette();
}

TMemoryDC::TMemoryDC() : TDC(::CreateCompatibleDC(0)) {}
TMemoryDC::TMemoryDC(HDC compatible) : TDC(::CreateCompatibleDC(compatible)) {}
TMemoryDC::~TMemoryDC() {
  // Must come before DeleteDC, while the handle can still be selected into.
  RestoreObjects();
  if (Handle) ::DeleteDC(Handle);
  Handle = 0;
}

TClientDC::TClientDC(HWND wnd) : Wnd(wnd) {
  const auto& hooks = platform::GetWindowDcHooks();
  Handle = hooks.getDC ? hooks.getDC(wnd) : platform::FallbackDC(wnd);
}

TClientDC::~TClientDC() {
  RestoreObjects();
  if (Handle) {
    const auto& hooks = platform::GetWindowDcHooks();
    if (hooks.getDC && hooks.releaseDC)
      hooks.releaseDC(Wnd, Handle);
    else if (!hooks.getDC)
      platform::FallbackRelease(Wnd, Handle);
  }
  Handle = 0;
}

TWindowDC::TWindowDC(HWND wnd) : Wnd(wnd) {
  const auto& hooks = platform::GetWindowDcHooks();
  // With getDC installed but no getWindowDC the handle is 0; the fallback surface is only for
  // running without a window system.
  Handle = hooks.getWindowDC ? hooks.getWindowDC(wnd) : (hooks.getDC ? 0 : platform::FallbackDC(wnd));
}

TWindowDC::~TWindowDC() {
  RestoreObjects();
  if (Handle) {
    const auto& hooks = platform::GetWindowDcHooks();
    if (hooks.getWindowDC && hooks.releaseDC)
      hooks.releaseDC(Wnd, Handle);
    else if (!hooks.getDC)
      platform::FallbackRelease(Wnd, Handle);
  }
  Handle = 0;
}

int TBitmap::Width() const {
  BITMAP bm;
  return GetObject(bm) ? bm.bmWidth : 0;
}

int TBitmap::Height() const {
  BITMAP bm;
  return GetObject(bm) ? bm.bmHeight : 0;
}

TPalette::TPalette(const RGBQUAD* colors, int count) {
  // A count outside 1 to 256 creates no palette.
  if (!colors || count <= 0 || count > 256) return;
  LOGPALETTE lp;
  lp.palNumEntries = static_cast<WORD>(count);
  for (int i = 0; i < count; ++i)
    lp.palPalEntry[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 0};
  Handle = ::CreatePalette(&lp);
  ShouldDelete = true;
}
