#pragma once
// The base of the standard controls: a child window with an id that tells its parent what happened
// (WM_COMMAND with a notification code), asks its parent for colours (WM_CTLCOLOR...), draws with the
// font its dialog gave it (WM_SETFONT) and hands the dialog keys it does not want to its dialog.
//
// A control is made at a given place, or bound by id to a control of its dialog's template: then the
// dialog makes its window from the template when the dialog's window is made.

#include <string>
#include <vector>

#include "platform/win/ControlMessages.h"
#include "platform/win/ControlStyles.h"
#include "platform/win/Window.h"

class TControl : public TWindow {
 public:
  TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h);
  // Bound to the template control `resourceId` of the parent dialog.
  TControl(TWindow* parent, int resourceId);

  bool IsFromResource() const { return FromResource; }
  HFONT GetFont() const;
  bool HasOwnFont() const { return Font != 0; }
  void SetFont(HFONT font, bool redraw = true);
  // The text as the control keeps it (the window's text, or the title before it has one).
  std::string GetText() const;

  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool EvEraseBkgnd(HDC dc) override;
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void EvSysKeyDown(UINT key, UINT repeatCount, UINT flags) override;
  void EvSetFocus(HWND lostFocus) override;
  void EvKillFocus(HWND getFocus) override;

  // The dialog keys (WM_GETDLGCODE) this control takes itself.
  virtual UINT GetDlgCode() const { return 0; }

 protected:
  // WM_COMMAND to the parent with this control's id and the code.
  void Notify(UINT code);
  // Asks the parent for the background (WM_CTLCOLORxxx) and prepares the DC's text colour; fills r with
  // what it gave, or with `fallback` when it gave nothing. Returns the text colour to use.
  COLORREF PrepareColors(HDC dc, UINT ctlColorMsg, const RECT& r, COLORREF fallback, COLORREF fallbackText);
  bool HasFocus() const;
  bool Enabled() const;

  bool FromResource = false;
  HFONT Font = 0;
};

namespace platform {

// Keys a dialog answers: Tab, Shift+Tab, the arrows in a group, Enter and Escape. A control calls it
// with the keys it does not take; true when the dialog used the key.
bool HandleDialogKey(HWND from, UINT vk);
// The classic three-dimensional look: a bordered edit or list box gets the sunken client edge instead.
void UseClientEdge(DWORD& style, DWORD& exStyle);
// Makes the window of a top-level object owned by `owner` (a dialog over a window given by handle, a
// menu's popup) from its Attr, title and class, as TWindow::Create would with that owner.
bool CreateOwnedWindow(TWindow* object, HWND owner);
// A control of a dialog took the focus: the dialog gives it back there when it is active again.
void NoteDialogFocus(HWND control);
// A mnemonic letter in a dialog (Alt + letter, or a letter where the focus takes no characters):
// presses the button, checks the box or radio button, or moves to the control after the label that
// names it. True when a control has that mnemonic.
bool HandleDialogMnemonic(HWND from, UINT letter);
// The controls of a window in tab order: a dialog's in template order, then those made later.
std::vector<HWND> ControlOrder(HWND parent);

}  // namespace platform
