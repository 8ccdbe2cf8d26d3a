/*
 * Shows a static control as text, a bitmap or an etched frame, chosen by the type bits of its
 * window style. A bitmap comes either from the resource that the title names, loaded at window
 * set-up, or from STM_SETIMAGE. OwnsImage records which, so that only a bitmap loaded here is
 * deleted here.
 */
#include "platform/win/Static.h"

#include "platform/gdi/Dc.h"
#include "platform/win/ClassicLook.h"
#include "platform/win/ControlText.h"
#include "platform/win/ResourceBitmap.h"

TStatic::TStatic(TWindow* parent, int id, const char* title, int x, int y, int w, int h, UINT textLimit)
    : TControl(parent, id, title, x, y, w, h), TextLimit(textLimit) {
  Attr.Style |= SS_LEFT;
  // Leaves room for a terminating null: a TextLimit of 10 keeps at most 9 characters, and 0 means
  // no limit.
  if (TextLimit && Title.size() >= TextLimit) Title.resize(TextLimit - 1);
}

TStatic::TStatic(TWindow* parent, int resourceId, UINT textLimit) : TControl(parent, resourceId), TextLimit(textLimit) {}

TStatic::~TStatic() {
  if (OwnsImage && Image) DeleteObject(Image);
}

void TStatic::SetupWindow() {
  TControl::SetupWindow();
  // An image already set by STM_SETIMAGE takes precedence over the one the title names.
  if ((GetStyle() & SS_TYPEMASK) == SS_BITMAP && !Image) {
    Image = platform::LoadResourceBitmap(Title);
    OwnsImage = Image != 0;
  }
}

void TStatic::SetText(const char* text) {
  std::string t = text ? text : "";
  if (TextLimit && t.size() >= TextLimit) t.resize(TextLimit - 1);
  SetCaption(t.c_str());
}

LRESULT TStatic::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case STM_GETIMAGE: return wParam == IMAGE_BITMAP ? static_cast<LRESULT>(Image) : 0;
    case STM_SETIMAGE: {
      if (wParam != IMAGE_BITMAP) return 0;
      HBITMAP old = Image;
      // An owned bitmap is deleted and 0 returned, so the caller never receives a dead handle. One
      // that a caller supplied is handed back undeleted.
      if (OwnsImage && old) {
        DeleteObject(old);
        old = 0;
      }
      Image = static_cast<HBITMAP>(lParam);
      OwnsImage = false;
      Invalidate();
      return static_cast<LRESULT>(old);
    }
    default: return TControl::WindowProc(msg, wParam, lParam);
  }
}

void TStatic::Paint(TDC& tdc, bool, TRect&) {
  HDC dc = tdc.GetHDC();
  TRect r = GetClientRect();
  DWORD style = GetStyle();
  DWORD type = style & SS_TYPEMASK;
  if (type == SS_ETCHEDFRAME) {
    platform::DrawEtchedFrame(dc, r);
    return;
  }
  COLORREF textColor = PrepareColors(dc, WM_CTLCOLORSTATIC, r, platform::kFace, platform::kWindowText);
  RECT inner = r;
  if (style & SS_SUNKEN) inner = platform::DrawThinSunken(dc, r);
  if (type == SS_BITMAP) {
    BITMAP bm{};
    // GetObject supplies the size; the picture is drawn unscaled from the top left of the inner
    // rectangle.
    if (Image && GetObject(Image, sizeof bm, &bm)) {
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = ::SelectObject(mem, Image);
      BitBlt(dc, inner.left, inner.top, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      ::SelectObject(mem, old);
      DeleteDC(mem);
    }
    return;
  }
  if (type == SS_ICON) return;
  HGDIOBJ oldFont = ::SelectObject(dc, GetFont());
  platform::LabelStyle ls;
  ls.Horizontal = type == SS_CENTER ? platform::Align::Center : type == SS_RIGHT ? platform::Align::Right
                                                                                 : platform::Align::Left;
  ls.Prefix = !(style & SS_NOPREFIX);
  ls.Enabled = Enabled();
  ls.Color = textColor;
  RECT text = inner;
  // Keeps sunken text one pixel off the border: inner edges 1 and 99 become 2 and 98.
  if (style & SS_SUNKEN) text = RECT{inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
  platform::DrawLabel(dc, GetText(), text, ls);
  ::SelectObject(dc, oldFont);
}
