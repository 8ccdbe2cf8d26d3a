#pragma once
// The framework's device contexts over HDCs. The text calls (TextOut, DrawText, GetTextMetrics...) are
// free functions of platform/text/Text.h and take a TDC where an HDC is asked for.

#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Geometry.h"

namespace platform {

// How window DCs are made: the window system installs these (GetDC, GetWindowDC, ReleaseDC). HWND 0
// means the screen. Until it does, window DCs are null handles and draw nothing.
struct WindowDcHooks {
  HDC (*getDC)(HWND) = nullptr;
  HDC (*getWindowDC)(HWND) = nullptr;
  int (*releaseDC)(HWND, HDC) = nullptr;
};
void SetWindowDcHooks(const WindowDcHooks& hooks);
const WindowDcHooks& GetWindowDcHooks();

}  // namespace platform

class TDC {
 public:
  TDC(const TDC&) = delete;
  TDC& operator=(const TDC&) = delete;
  // Around an existing HDC, which stays the caller's.
  explicit TDC(HDC hdc) : Handle(hdc) {}
  virtual ~TDC();

  HDC GetHDC() const { return Handle; }
  operator HDC() const { return Handle; }
  bool IsOK() const { return Handle != 0; }

  // Selecting remembers what was in the DC first; the Restore calls put it back (the destructor too).
  void SelectObject(const TPen& pen) { Select(pen.GetHandle(), OrigPen); }
  void SelectObject(const TBrush& brush) { Select(brush.GetHandle(), OrigBrush); }
  void SelectObject(const TBitmap& bmp) { Select(bmp.GetHandle(), OrigBitmap); }
  // Fonts (TFont is the text layer's) and any other object by handle.
  void SelectObject(const TGdiBase& obj);
  void SelectStockObject(int index);
  void SelectObject(const TPalette& pal, bool forceBackground = false);
  void RestorePen() { Restore(OrigPen); }
  void RestoreBrush() { Restore(OrigBrush); }
  void RestoreFont() { Restore(OrigFont); }
  void RestoreBitmap() { Restore(OrigBitmap); }
  void RestorePalette();
  void RestoreObjects();
  UINT RealizePalette() { return ::RealizePalette(Handle); }

  int SaveDC() const { return ::SaveDC(Handle); }
  bool RestoreDC(int saved = -1) { return ::RestoreDC(Handle, saved); }

  TColor SetTextColor(TColor c) { return ::SetTextColor(Handle, c); }
  TColor GetTextColor() const { return ::GetTextColor(Handle); }
  TColor SetBkColor(TColor c) { return ::SetBkColor(Handle, c); }
  TColor GetBkColor() const { return ::GetBkColor(Handle); }
  int SetBkMode(int mode) { return ::SetBkMode(Handle, mode); }
  int GetBkMode() const { return ::GetBkMode(Handle); }
  int SetStretchBltMode(int mode) { return ::SetStretchBltMode(Handle, mode); }
  int SetMapMode(int mode) { return ::SetMapMode(Handle, mode); }
  bool SetWindowExt(const TSize& s, TSize* old = nullptr) { return ::SetWindowExtEx(Handle, s.cx, s.cy, old); }
  bool SetViewportExt(const TSize& s, TSize* old = nullptr) {
    return ::SetViewportExtEx(Handle, s.cx, s.cy, old);
  }
  bool SetWindowOrg(const TPoint& p, TPoint* old = nullptr) { return ::SetWindowOrgEx(Handle, p.x, p.y, old); }
  bool SetViewportOrg(const TPoint& p, TPoint* old = nullptr) {
    return ::SetViewportOrgEx(Handle, p.x, p.y, old);
  }
  bool LPtoDP(TPoint* pts, int count = 1) const { return ::LPtoDP(Handle, pts, count); }
  bool DPtoLP(TPoint* pts, int count = 1) const { return ::DPtoLP(Handle, pts, count); }
  bool LPtoDP(TRect& r) const { return ::LPtoDP(Handle, reinterpret_cast<POINT*>(&r), 2); }
  bool DPtoLP(TRect& r) const { return ::DPtoLP(Handle, reinterpret_cast<POINT*>(&r), 2); }
  int GetClipBox(TRect& r) const { return ::GetClipBox(Handle, &r); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(Handle, index); }

  bool MoveTo(int x, int y) { return ::MoveToEx(Handle, x, y, nullptr); }
  bool MoveTo(const TPoint& p) { return MoveTo(p.x, p.y); }
  bool LineTo(int x, int y) { return ::LineTo(Handle, x, y); }
  bool LineTo(const TPoint& p) { return LineTo(p.x, p.y); }
  bool Rectangle(int l, int t, int r, int b) { return ::Rectangle(Handle, l, t, r, b); }
  bool Rectangle(const TRect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
  bool Ellipse(int l, int t, int r, int b) { return ::Ellipse(Handle, l, t, r, b); }
  bool Ellipse(const TRect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
  bool FillRect(const TRect& r, const TBrush& b) { return ::FillRect(Handle, &r, b) != 0; }
  bool FrameRect(const TRect& r, const TBrush& b) { return ::FrameRect(Handle, &r, b) != 0; }
  bool InvertRect(const TRect& r) { return ::InvertRect(Handle, &r); }
  TColor GetPixel(int x, int y) const { return ::GetPixel(Handle, x, y); }
  TColor SetPixel(int x, int y, TColor c) { return ::SetPixel(Handle, x, y, c); }

  bool PatBlt(int x, int y, int w, int h, DWORD rop = PATCOPY) { return ::PatBlt(Handle, x, y, w, h, rop); }
  bool PatBlt(const TRect& r, DWORD rop = PATCOPY) { return PatBlt(r.left, r.top, r.Width(), r.Height(), rop); }
  bool BitBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, DWORD rop = SRCCOPY) {
    return ::BitBlt(Handle, x, y, w, h, src, sx, sy, rop);
  }
  bool BitBlt(const TRect& dst, const TDC& src, const TPoint& srcPos, DWORD rop = SRCCOPY) {
    return BitBlt(dst.left, dst.top, dst.Width(), dst.Height(), src, srcPos.x, srcPos.y, rop);
  }
  bool StretchBlt(int x, int y, int w, int h, const TDC& src, int sx, int sy, int sw, int sh, DWORD rop = SRCCOPY) {
    return ::StretchBlt(Handle, x, y, w, h, src, sx, sy, sw, sh, rop);
  }
  bool StretchBlt(const TRect& dst, const TDC& src, const TRect& srcRect, DWORD rop = SRCCOPY) {
    return StretchBlt(dst.left, dst.top, dst.Width(), dst.Height(), src, srcRect.left, srcRect.top,
                      srcRect.Width(), srcRect.Height(), rop);
  }
  bool ScrollDC(int dx, int dy, const TRect& scroll, const TRect& clip, HRGN update = 0, TRect* updateBox = nullptr) {
    return ::ScrollDC(Handle, dx, dy, &scroll, &clip, update, updateBox);
  }

 protected:
  TDC() = default;
  void Select(HGDIOBJ obj, HGDIOBJ& orig);
  void Restore(HGDIOBJ& orig);
  HDC Handle = 0;
  HGDIOBJ OrigPen = 0;
  HGDIOBJ OrigBrush = 0;
  HGDIOBJ OrigFont = 0;
  HGDIOBJ OrigBitmap = 0;
  HGDIOBJ OrigPalette = 0;
};

// A memory DC, compatible with another DC (or the screen); deleted with the object.
class TMemoryDC : public TDC {
 public:
  TMemoryDC();
  explicit TMemoryDC(HDC compatible);
  explicit TMemoryDC(const TDC& compatible) : TMemoryDC(compatible.GetHDC()) {}
  ~TMemoryDC() override;
};

// A DC of a window's client area (GetDC), released with the object. HWND 0: the screen.
class TClientDC : public TDC {
 public:
  explicit TClientDC(HWND wnd);
  ~TClientDC() override;

 protected:
  HWND Wnd = 0;
};

// A DC of a whole window, frame included (GetWindowDC).
class TWindowDC : public TDC {
 public:
  explicit TWindowDC(HWND wnd);
  ~TWindowDC() override;

 protected:
  HWND Wnd = 0;
};

// A DC of the whole screen.
class TScreenDC : public TClientDC {
 public:
  TScreenDC() : TClientDC(0) {}
};
