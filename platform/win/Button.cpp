/*
 * Runs and draws push buttons, check boxes, radio buttons and group boxes, told apart by the type
 * bits of the window style. Mouse and space bar change only the pushed look until they are
 * released; Click then updates the check state of the automatic types and sends BN_CLICKED. The
 * BM_ messages go through the same SetCheck, SetState and Click, and Paint draws from the state
 * these leave. The derived classes differ only in the style their constructors set.
 */
#include "platform/win/Button.h"

#include "platform/gdi/Dc.h"
#include "platform/win/ClassicLook.h"
#include "platform/win/ControlText.h"
#include "platform/win/DialogNavigation.h"

namespace {

constexpr int kGlyphGap = 4;

// The type is a number in the low bits, not a set of flags, and BS_PUSHBUTTON is 0, so it has to
// be masked and compared. Taking a bare style lets Paint ask about another window.
bool IsPushStyle(DWORD style) {
  DWORD t = style & BS_TYPEMASK;
  return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

}  // namespace

TButton::TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h, bool isDefault)
    : TControl(parent, id, text, x, y, w, h) {
  Attr.Style |= WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

TButton::TButton(TWindow* parent, int resourceId) : TControl(parent, resourceId) {}

UINT TButton::GetDlgCode() const {
  switch (GetStyle() & BS_TYPEMASK) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    // A group box takes no input, so it answers as static text does.
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

void TButton::SetCheck(UINT state) {
  // There is no third state: BST_INDETERMINATE is stored as BST_CHECKED too.
  state = state ? BST_CHECKED : BST_UNCHECKED;
  if (state == CheckState) return;
  CheckState = state;
  if (HWindow) Invalidate();
}

void TButton::SetState(bool pushed) {
  if (pushed == Pushed) return;
  Pushed = pushed;
  if (HWindow) {
    Invalidate();
    // Paints at once, so the button is seen to go down or up before a click handler that may take
    // long.
    UpdateWindow();
  }
}

// The check state is settled before the notification, so a handler that reads it finds the new
// value.
void TButton::Click() {
  if (!HWindow || !Enabled()) return;
  switch (Type()) {
    case BS_AUTOCHECKBOX: SetCheck(CheckState == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); break;
    case BS_AUTORADIOBUTTON: {
      // Check this one and clear the other auto radio buttons of its group.
      std::vector<HWND> order = platform::ControlOrder(::GetParent(HWindow));
      std::vector<platform::NavItem> items;
      int self = -1;
      // items runs parallel to order, so the indexes GroupBounds returns serve for both.
      for (std::size_t i = 0; i < order.size(); ++i) {
        platform::NavItem n;
        n.Style = static_cast<DWORD>(GetWindowLongPtr(order[i], GWL_STYLE));
        items.push_back(n);
        if (order[i] == HWindow) self = static_cast<int>(i);
      }
      // If this button is not in its parent's order, no others are cleared and it is simply
      // checked.
      if (self >= 0) {
        int first, last;
        platform::GroupBounds(items, self, &first, &last);
        for (int i = first; i < last; ++i) {
          if (i == self) continue;
          auto* other = dynamic_cast<TButton*>(TWindow::FromHandle(order[static_cast<std::size_t>(i)]));
          // Other kinds of control in the group, and radio buttons that are not automatic, keep
          // their state.
          if (other && other->Type() == BS_AUTORADIOBUTTON) other->SetCheck(BST_UNCHECKED);
        }
      }
      SetCheck(BST_CHECKED);
      break;
    }
    default: break;
  }
  Notify(BN_CLICKED);
}

LRESULT TButton::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case BM_GETCHECK: return static_cast<LRESULT>(CheckState);
    case BM_SETCHECK: SetCheck(static_cast<UINT>(wParam)); return 0;
    case BM_GETSTATE:
      // The states are separate bits: checked, pushed and focused together give 1 + 4 + 8 = 13.
      return static_cast<LRESULT>(CheckState | (Pushed ? BST_PUSHED : 0) | (HasFocus() ? BST_FOCUS : 0));
    case BM_SETSTATE: SetState(wParam != 0); return 0;
    case BM_SETSTYLE: {
      // Swaps the type alone; WS_TABSTOP and the other style bits stay.
      DWORD style = (GetStyle() & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      SetWindowLongPtr(HWindow, GWL_STYLE, static_cast<LONG_PTR>(style));
      if (lParam) Invalidate();
      return 0;
    }
    case BM_CLICK:
      if (Type() == BS_GROUPBOX) return 0;
      Click();
      return 0;
    default: return TControl::WindowProc(msg, wParam, lParam);
  }
}

void TButton::EvLButtonDown(UINT, const TPoint&) {
  if (Type() == BS_GROUPBOX) return;
  if (::GetFocus() != HWindow) SetFocus();
  Tracking = true;
  // With the capture, moves and the release arrive here even when the pointer has left the button;
  // without it the button could stay down.
  TWindow::SetCapture();
  SetState(true);
}

// The second press of a quick pair comes as a double click; taken as a press, it counts as well.
void TButton::EvLButtonDblClk(UINT mods, const TPoint& p) { EvLButtonDown(mods, p); }

void TButton::EvMouseMove(UINT, const TPoint& p) {
  if (!Tracking) return;
  // Dragging off the button lifts it and dragging back presses it again, as a preview of what a
  // release would do.
  SetState(GetClientRect().Contains(p));
}

void TButton::EvLButtonUp(UINT, const TPoint& p) {
  if (!Tracking) return;
  Tracking = false;
  ReleaseCapture();
  bool inside = GetClientRect().Contains(p);
  SetState(false);
  // A release outside cancels the press. Click comes last, when tracking, capture and pushed look
  // are already undone.
  if (inside) Click();
}

void TButton::EvKeyDown(UINT key, UINT repeatCount, UINT flags) {
  if (key == VK_SPACE && Type() != BS_GROUPBOX) {
    // A held key repeats this message; SetState ignores the repeats, and the click waits for the
    // release.
    SpaceDown = true;
    SetState(true);
    return;
  }
  TControl::EvKeyDown(key, repeatCount, flags);
}

void TButton::EvKeyUp(UINT key, UINT, UINT) {
  // A release whose press went to another window does nothing.
  if (key == VK_SPACE && SpaceDown) {
    SpaceDown = false;
    SetState(false);
    Click();
  }
}

void TButton::EvChar(UINT key, UINT, UINT) {
  // Buttons take no characters: a letter is a mnemonic of the dialog.
  if (key > ' ' && key < 256) platform::HandleDialogMnemonic(HWindow, key);
}

void TButton::Paint(TDC& tdc, bool, TRect&) {
  HDC dc = tdc.GetHDC();
  TRect r = GetClientRect();
  HGDIOBJ oldFont = ::SelectObject(dc, GetFont());
  bool enabled = Enabled();
  bool focus = HasFocus();
  DWORD type = Type();
  std::string text = GetText();
  if (IsPushButton()) {
    COLORREF textColor = PrepareColors(dc, WM_CTLCOLORBTN, r, platform::kFace, platform::kWindowText);
    // The default look goes to the focused push button, else to the default one.
    bool looksDefault = false;
    HWND f = ::GetFocus();
    // Only a push button with the same parent counts. While one has the focus, the default button
    // gives up its look to it; with the focus in an edit field, say, it keeps it.
    bool focusOnPush = f && ::GetParent(f) == ::GetParent(HWindow) && dynamic_cast<TButton*>(FromHandle(f)) &&
                       IsPushStyle(static_cast<DWORD>(GetWindowLongPtr(f, GWL_STYLE)));
    if (focus)
      looksDefault = true;
    else if (type == BS_DEFPUSHBUTTON)
      looksDefault = !focusOnPush;
    RECT inner = platform::DrawPushButtonFrame(dc, r, Pushed, looksDefault);
    platform::LabelStyle ls;
    ls.Horizontal = platform::Align::Center;
    ls.VCenter = true;
    ls.WordBreak = false;
    ls.Enabled = enabled;
    ls.Color = textColor;
    platform::DrawLabel(dc, text, inner, ls);
    if (focus) platform::DrawFocusDots(dc, RECT{inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2});
  } else if (type == BS_GROUPBOX) {
    COLORREF textColor = PrepareColors(dc, WM_CTLCOLORSTATIC, r, platform::kFace, platform::kWindowText);
    int lh = platform::LineHeight(dc);
    // The top edge runs through the middle of the label's line: at a line height of 16 it lies 8
    // pixels down.
    RECT frame{r.left, r.top + lh / 2, r.right, r.bottom};
    platform::DrawEtchedFrame(dc, frame);
    if (!text.empty()) {
      SIZE s = platform::MeasureLabel(dc, text, r.Width(), false, true);
      // The 4 extra pixels leave 2 on each side of the text: 40 pixels of text get a background
      // from 7 to 51 and are drawn from 9.
      RECT label{r.left + 7, r.top, r.left + 7 + s.cx + 4, r.top + lh};
      // The label interrupts the frame: its background covers the line.
      HWND parent = ::GetParent(HWindow);
      HBRUSH brush = parent ? static_cast<HBRUSH>(::SendMessage(parent, WM_CTLCOLORSTATIC, static_cast<WPARAM>(dc),
                                                                 static_cast<LPARAM>(HWindow)))
                            : 0;
      // The parent's answer is used only if it really is a brush; otherwise the standard face
      // colour fills in.
      if (brush && GetObjectType(brush) == OBJ_BRUSH)
        FillRect(dc, &label, brush);
      else
        platform::FillSolid(dc, label, platform::kFace);
      platform::LabelStyle ls;
      ls.WordBreak = false;
      ls.Enabled = enabled;
      ls.Color = textColor;
      platform::DrawLabel(dc, text, RECT{label.left + 2, label.top, label.right, label.bottom}, ls);
    }
  } else {
    COLORREF textColor = PrepareColors(dc, WM_CTLCOLORSTATIC, r, platform::kFace, platform::kWindowText);
    int glyph = IsRadio() ? platform::kRadioSize : platform::kCheckSize;
    int gy = r.top + (r.Height() - glyph) / 2;
    if (IsRadio())
      platform::DrawRadioGlyph(dc, r.left, gy, CheckState == BST_CHECKED, enabled, Pushed);
    else
      platform::DrawCheckGlyph(dc, r.left, gy, CheckState == BST_CHECKED, enabled, Pushed);
    RECT label{r.left + glyph + kGlyphGap, r.top, r.right, r.bottom};
    platform::LabelStyle ls;
    ls.VCenter = true;
    ls.WordBreak = true;
    ls.Enabled = enabled;
    ls.Color = textColor;
    SIZE s = platform::MeasureLabel(dc, text, label.right - label.left, true, true);
    // A label taller than the control starts at the top, so its first line stays visible instead
    // of being cut by centring.
    if (s.cy > r.Height()) ls.VCenter = false;
    platform::DrawLabel(dc, text, label, ls);
    if (focus && !text.empty()) {
      // Follows the label's placing: centred, or at the top when too tall. Height 30 with 16 of
      // text puts it 7 down.
      int top = r.top + (r.Height() - s.cy) / 2;
      if (top < r.top) top = r.top;
      RECT fr{label.left - 1, top - 1, label.left + s.cx + 1, top + s.cy + 1};
      if (fr.right > r.right) fr.right = r.right;
      if (fr.bottom > r.bottom) fr.bottom = r.bottom;
      platform::DrawFocusDots(dc, fr);
    }
  }
  ::SelectObject(dc, oldFont);
}

TCheckBox::TCheckBox(TWindow* parent, int id, const char* title, int x, int y, int w, int h)
    : TButton(parent, id, title, x, y, w, h) {
  // The base constructor has already set a push button type, so the field is cleared first;
  // WS_TABSTOP stays.
  Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTOCHECKBOX;
}
TCheckBox::TCheckBox(TWindow* parent, int resourceId) : TButton(parent, resourceId) {}

TRadioButton::TRadioButton(TWindow* parent, int id, const char* title, int x, int y, int w, int h)
    : TCheckBox(parent, id, title, x, y, w, h) {
  Attr.Style = (Attr.Style & ~BS_TYPEMASK) | BS_AUTORADIOBUTTON;
}
TRadioButton::TRadioButton(TWindow* parent, int resourceId) : TCheckBox(parent, resourceId) {}

TGroupBox::TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h)
    : TButton(parent, id, text, x, y, w, h) {
  // The tab stop set by TButton goes too, as a group box takes no focus.
  Attr.Style = (Attr.Style & ~(BS_TYPEMASK | WS_TABSTOP)) | BS_GROUPBOX;
}
TGroupBox::TGroupBox(TWindow* parent, int resourceId) : TButton(parent, resourceId) {}
