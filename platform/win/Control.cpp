/*
 * Gives the standard controls what they share: text, font, colours, keys and word to the parent.
 * WindowProc answers the font, dialog-key, enable and text messages and leaves the rest to
 * TWindow. The key handlers offer a key to the dialog first and pass it to TWindow when the dialog
 * has no use for it. A change of font, text, focus or enabled state invalidates the window, so the
 * new look comes with the next paint.
 */
#include "platform/win/Control.h"

#include <vector>

#include "platform/gdi/Dc.h"
#include "platform/win/ClassicLook.h"
#include "platform/win/WindowSystem.h"

TControl::TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h) : TWindow(parent, title) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
}

TControl::TControl(TWindow* parent, int resourceId) : TWindow(parent, nullptr) {
  Attr.Style = WS_CHILD | WS_VISIBLE;
  Attr.Id = resourceId;
  // TDialog::CreateControls looks for this mark when it pairs a template entry with an object made
  // beforehand.
  FromResource = true;
  // The dialog makes it from its template, not the parent's ordinary creation of children.
  ClearFlag(wfAutoCreate);
}

HFONT TControl::GetFont() const { return Font ? Font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

void TControl::SetFont(HFONT font, bool redraw) {
  // The handle is borrowed: nothing here deletes the old font or the new one.
  Font = font;
  if (redraw && HWindow) Invalidate();
}

std::string TControl::GetText() const {
  if (!HWindow) return Title;
  int n = GetWindowTextLength();
  // One byte more than the length, for the closing zero: 5 characters need 6 bytes.
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  GetWindowText(buf.data(), n + 1);
  return std::string(buf.data());
}

LRESULT TControl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFONT:
      SetFont(static_cast<HFONT>(wParam), lParam != 0);
      return 0;
    case WM_GETFONT: return static_cast<LRESULT>(GetFont());
    case WM_GETDLGCODE: return static_cast<LRESULT>(GetDlgCode());
    case WM_ENABLE:
      Invalidate();
      return 0;
    case WM_SETTEXT: {
      LRESULT r = TWindow::WindowProc(msg, wParam, lParam);
      // Title follows the window's text, with a null pointer counted as empty text.
      Title = lParam ? reinterpret_cast<const char*>(lParam) : "";
      Invalidate();
      return r;
    }
    default: return TWindow::WindowProc(msg, wParam, lParam);
  }
}

bool TControl::EvEraseBkgnd(HDC) { return true; }  // Paint covers everything

void TControl::EvKeyDown(UINT key, UINT repeatCount, UINT flags) {
  if (!platform::HandleDialogKey(HWindow, key)) TWindow::EvKeyDown(key, repeatCount, flags);
}

void TControl::EvSysKeyDown(UINT key, UINT repeatCount, UINT flags) {
  if (!platform::HandleDialogMnemonic(HWindow, key)) TWindow::EvSysKeyDown(key, repeatCount, flags);
}

void TControl::EvSetFocus(HWND) {
  platform::NoteDialogFocus(HWindow);
  Invalidate();
}
void TControl::EvKillFocus(HWND) { Invalidate(); }

void TControl::Notify(UINT code) {
  HWND parent = ::GetParent(HWindow);
  if (parent)
    ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(Attr.Id), static_cast<WORD>(code)),
                  static_cast<LPARAM>(HWindow));
}

COLORREF TControl::PrepareColors(HDC dc, UINT ctlColorMsg, const RECT& r, COLORREF fallback, COLORREF fallbackText) {
  // Both colours go in before the parent is asked, so a parent that sets its own replaces them;
  // the text colour is read back at the end.
  SetTextColor(dc, fallbackText);
  SetBkColor(dc, fallback);
  HWND parent = ::GetParent(HWindow);
  HBRUSH brush = 0;
  if (parent)
    brush = static_cast<HBRUSH>(::SendMessage(parent, ctlColorMsg, static_cast<WPARAM>(dc), static_cast<LPARAM>(HWindow)));
  // The answer is just a number from a handler, so it is used as a brush only if it really is one.
  if (brush && GetObjectType(brush) == OBJ_BRUSH)
    FillRect(dc, &r, brush);
  else
    platform::FillSolid(dc, r, fallback);
  return GetTextColor(dc);
}

bool TControl::HasFocus() const { return HWindow && ::GetFocus() == HWindow; }
bool TControl::Enabled() const { return HWindow && ::IsWindowEnabled(HWindow); }

void platform::UseClientEdge(DWORD& style, DWORD& exStyle) {
  // The border bit is taken out as the edge goes in, or the control would have two frames.
  if (!(style & WS_BORDER)) return;
  style &= ~WS_BORDER;
  exStyle |= WS_EX_CLIENTEDGE;
}

bool platform::CreateOwnedWindow(TWindow* object, HWND owner) {
  WNDCLASS wc;
  wc.hbrBackground = GetStockObject(LTGRAY_BRUSH);
  object->GetWindowClass(wc);
  CreateParams p;
  p.object = object;
  // A window can be owned only by a top-level one, so a child handle is raised to its top-level
  // window; a dead handle means no owner.
  p.parent = ::IsWindow(owner) ? TopLevelOf(owner) : 0;
  p.style = object->Attr.Style;
  p.exStyle = object->Attr.ExStyle;
  p.x = object->Attr.X;
  p.y = object->Attr.Y;
  p.w = object->Attr.W;
  p.h = object->Attr.H;
  p.text = object->Title.c_str();
  p.className = object->GetClassName();
  p.classStyle = wc.style;
  p.background = wc.hbrBackground;
  return CreateWindowRecord(p) != 0;
}
