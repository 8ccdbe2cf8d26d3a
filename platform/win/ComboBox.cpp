/*
 * Runs a drop-down list control: a closed field showing the chosen item, and a popup created each
 * time the list opens and deleted when it closes. The combo box holds the items and handles all
 * input, while the popup only paints from its owner's state. A non-null DropDown means the list is
 * open, and ShowList is the usual way in and out of that state. While open, mouse and keys move
 * Hover only; the selection changes through Choose after the list has closed.
 */
#include "platform/win/ComboBox.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/Dc.h"
#include "platform/win/ClassicLook.h"
#include "platform/win/ControlText.h"
#include "platform/win/WindowSystem.h"

namespace {

constexpr int kButtonWidth = 16;
// Used only when the template leaves no room for a list; it does not cap a taller template.
constexpr int kMaxDropRows = 8;

}  // namespace

// The dropped list: a popup above everything, drawn from its combo box; the combo box keeps the mouse
// and the keys while it is open.
class TComboDropDown : public TWindow {
 public:
  explicit TComboDropDown(TComboBox* combo) : TWindow(combo, nullptr), Combo(combo) {
    Attr.Style = WS_POPUP | WS_BORDER;
    Attr.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // ShowList creates the popup itself, so it must not be created along with the combo box's
    // other children.
    ClearFlag(wfAutoCreate);
  }
  const char* GetClassName() override { return "ComboLBox"; }
  // Paint fills the whole client area, so a separate erase would only add flicker.
  bool EvEraseBkgnd(HDC) override { return true; }
  void Paint(TDC& tdc, bool, TRect&) override {
    HDC dc = tdc.GetHDC();
    TRect r = GetClientRect();
    platform::FillSolid(dc, r, platform::kWindow);
    // Hover is selected in a copy, so highlighting a row leaves the combo box's real selection
    // alone.
    platform::ListItems shown = Combo->Items;
    shown.Select(Combo->Hover);
    HGDIOBJ old = ::SelectObject(dc, Combo->GetFont());
    platform::DrawListRows(dc, r, shown, Combo->DropFirst, Combo->RowHeight(), false, true);
    ::SelectObject(dc, old);
  }
  TComboBox* Combo;
};

TComboBox::TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style, UINT)
    : TControl(parent, id, nullptr, x, y, w, h), Items((style & CBS_SORT) != 0) {
  Attr.Style |= WS_TABSTOP | WS_VSCROLL | style;
}

TComboBox::TComboBox(TWindow* parent, int resourceId, UINT) : TControl(parent, resourceId) {}

TComboBox::~TComboBox() {
  if (DropDown) {
    TComboDropDown* d = DropDown;
    // Cleared before the delete, so code reached during it sees the list as closed.
    DropDown = nullptr;
    platform::DeleteWindowObject(d);
  }
}

int TComboBox::RowHeight() const {
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, GetFont());
  int h = platform::LineHeight(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  // Callers divide by this value, so it must never be zero.
  return std::max(1, h);
}

bool TComboBox::Create() {
  // The template's height is the field with its list; the window is the field alone.
  DropHeight = Attr.H;
  // The six pixels are three above and three below: two of sunken edge and one of gap, as Paint
  // lays them out. A 16-pixel row gives a 22-pixel field.
  Attr.H = RowHeight() + 6;
  // A scroll bar belongs to the dropped list, never to the field.
  Attr.Style &= ~(WS_VSCROLL | WS_HSCROLL | WS_BORDER);
  return TControl::Create();
}

void TComboBox::SetupWindow() {
  bool sorted = (GetStyle() & CBS_SORT) != 0;
  // The resource constructor sets no sort order, so the items are matched to the window's actual
  // style here. Strings already added are added again with their data, which puts them in the
  // right order.
  if (sorted != Items.Sorted()) {
    platform::ListItems fresh(sorted);
    for (int i = 0; i < Items.Count(); ++i) fresh.Add(*Items.Text(i), Items.Data(i));
    Items = fresh;
  }
  TControl::SetupWindow();
}

void TComboBox::CleanupWindow() {
  // This must come while the window still exists, since ShowList does nothing without a handle.
  ShowList(false);
  TControl::CleanupWindow();
}

UINT TComboBox::GetDlgCode() const {
  // Enter and Escape close an open list instead of the dialog.
  return DLGC_WANTARROWS | DLGC_WANTCHARS | (DropDown ? DLGC_WANTALLKEYS : 0);
}

int TComboBox::DropRows() const {
  // Takes the field and the popup's two border pixels off the template height. With a height of
  // 100 and 16-pixel rows, (100 - 22 - 2) / 16 gives 4 rows.
  int fromTemplate = (DropHeight - (RowHeight() + 6) - 2) / RowHeight();
  if (fromTemplate < 1) fromTemplate = kMaxDropRows;
  // An empty list still opens with the height of one row.
  return std::max(1, std::min(Items.Count(), fromTemplate));
}

RECT TComboBox::ButtonRect() const {
  TRect r = GetClientRect();
  return RECT{r.right - 2 - kButtonWidth, r.top + 2, r.right - 2, r.bottom - 2};
}

void TComboBox::Choose(int index, bool notify) {
  if (index < 0 || index >= Items.Count()) return;
  // Compared before the selection moves; choosing the current row again repaints but sends no
  // CBN_SELCHANGE.
  bool changed = index != Items.Selected();
  Items.Select(index);
  Invalidate(false);
  if (notify && changed) Notify(CBN_SELCHANGE);
}

void TComboBox::ShowList(bool show) {
  // Asking for the state the list is already in does nothing, so focus loss, capture loss and
  // cleanup can all call this without checking.
  if (show == (DropDown != nullptr) || !HWindow) return;
  if (show) {
    // Sent before the rows are counted, so items the parent adds in response are included in the
    // popup's size.
    Notify(CBN_DROPDOWN);
    TRect r = GetWindowRect();
    int rows = DropRows();
    Hover = Items.Selected();
    DropFirst = 0;
    // Scrolls just far enough to show the selection on the last row: with 8 rows and item 9
    // selected, the list starts at 2.
    if (Hover >= rows) DropFirst = Hover - rows + 1;
    DropDown = new TComboDropDown(this);
    DropDown->Attr.X = r.left;
    DropDown->Attr.Y = r.bottom;
    DropDown->Attr.W = r.Width();
    DropDown->Attr.H = rows * RowHeight() + 2;
    if (!DropDown->Create()) {
      platform::DeleteWindowObject(DropDown);
      DropDown = nullptr;
      return;
    }
    ::SetWindowPos(DropDown->HWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The combo box takes the capture, not the popup, so mouse points over the list arrive in the
    // combo box's client coordinates and InDropDown has to convert them.
    TWindow::SetCapture();
    Tracking = true;
  } else {
    TComboDropDown* d = DropDown;
    // Must be cleared before the capture is released: the release leads to EvCaptureChanged, which
    // would otherwise close the list a second time.
    DropDown = nullptr;
    Tracking = false;
    ButtonDown = false;
    if (::GetCapture() == HWindow) ReleaseCapture();
    platform::DeleteWindowObject(d);
    Invalidate(false);
    // Sent once the list is gone. Since callers choose after closing, the parent gets CBN_CLOSEUP
    // before CBN_SELCHANGE.
    Notify(CBN_CLOSEUP);
  }
}

bool TComboBox::InDropDown(const TPoint& clientPoint, int* row) const {
  if (!DropDown || !DropDown->HWindow) return false;
  TPoint p = clientPoint;
  ClientToScreen(p);
  TRect d = DropDown->GetWindowRect();
  if (!d.Contains(p)) return false;
  // Skips the popup's top border. With 16-pixel rows and DropFirst 2, a point 35 pixels down gives
  // 2 + 34 / 16 = row 4.
  int y = p.y - d.top - 1;
  *row = DropFirst + std::max(0, y) / RowHeight();
  // Space below the last item counts as that item. With no items the row becomes -1, which Choose
  // rejects.
  if (*row >= Items.Count()) *row = Items.Count() - 1;
  return true;
}

void TComboBox::EvLButtonDown(UINT, const TPoint& p) {
  if (DropDown) {
    int row;
    if (InDropDown(p, &row)) {
      Hover = row;
      DropDown->Invalidate(false);
      return;
    }
    // A press outside the list only closes it, even on the field, so the same press cannot open it
    // again.
    ShowList(false);
    return;
  }
  if (::GetFocus() != HWindow) SetFocus();
  if (GetClientRect().Contains(p)) {
    ButtonDown = true;
    ShowList(true);
  }
}

// Without this the second of two quick presses would be lost, as it arrives as a double click.
void TComboBox::EvLButtonDblClk(UINT mods, const TPoint& p) { EvLButtonDown(mods, p); }

void TComboBox::EvMouseMove(UINT, const TPoint& p) {
  int row;
  // Repaints only when the row changes; leaving the list keeps the last row highlighted.
  if (DropDown && InDropDown(p, &row) && row != Hover) {
    Hover = row;
    DropDown->Invalidate(false);
  }
}

void TComboBox::EvLButtonUp(UINT, const TPoint& p) {
  if (!DropDown) return;
  int row;
  if (InDropDown(p, &row)) {
    ShowList(false);
    Choose(row, true);
    return;
  }
  // The press that opened the list ends on the field: the list stays open for a click.
  if (ButtonDown && GetClientRect().Contains(p)) {
    ButtonDown = false;
    return;
  }
  // A release outside both the list and the field leaves the list open too.
  ButtonDown = false;
}

void TComboBox::EvKeyDown(UINT key, UINT repeatCount, UINT flags) {
  int n = Items.Count();
  if (DropDown) {
    switch (key) {
      case VK_UP: Hover = std::max(0, Hover - 1); break;
      case VK_DOWN: Hover = std::min(n - 1, Hover + 1); break;
      case VK_RETURN: {
        // Copied before closing, because a CBN_CLOSEUP handler runs inside ShowList and could
        // reopen the list, which resets Hover.
        int h = Hover;
        ShowList(false);
        Choose(h, true);
        return;
      }
      case VK_ESCAPE:
      case VK_F4: ShowList(false); return;
      default: return;
    }
    int rows = DropRows();
    // Scrolls by the least that brings Hover into view: with 8 rows from 0, moving to row 8 makes
    // 1 the top row.
    if (Hover < DropFirst) DropFirst = Hover;
    if (Hover >= DropFirst + rows) DropFirst = Hover - rows + 1;
    DropDown->Invalidate(false);
    return;
  }
  int cur = Items.Selected();
  switch (key) {
    // With nothing selected cur is -1, and both Up and Down then choose item 0.
    case VK_UP: if (n) Choose(std::max(0, cur - 1), true); return;
    case VK_DOWN: if (n) Choose(std::min(n - 1, cur + 1), true); return;
    case VK_HOME: if (n) Choose(0, true); return;
    case VK_END: if (n) Choose(n - 1, true); return;
    case VK_F4: ShowList(true); return;
    default: TControl::EvKeyDown(key, repeatCount, flags);
  }
}

void TComboBox::EvSysKeyDown(UINT key, UINT repeatCount, UINT flags) {
  if (key == VK_DOWN || key == VK_UP) {
    ShowList(!DropDown);
    return;
  }
  TControl::EvSysKeyDown(key, repeatCount, flags);
}

void TComboBox::EvChar(UINT key, UINT, UINT) {
  if (key <= ' ' || key > 255) return;
  char c[2] = {static_cast<char>(key), 0};
  // The search starts from the highlighted row while the list is open, otherwise from the chosen
  // item.
  int i = Items.Find(c, DropDown ? Hover : Items.Selected());
  if (i < 0) return;
  if (DropDown) {
    Hover = i;
    DropDown->Invalidate(false);
  } else {
    Choose(i, true);
  }
}

void TComboBox::EvKillFocus(HWND getFocus) {
  ShowList(false);
  TControl::EvKillFocus(getFocus);
}

void TComboBox::EvCaptureChanged(HWND gaining) {
  // The capture taken by ShowList itself names this window as the gainer and must not close the
  // list.
  if (DropDown && gaining != HWindow) ShowList(false);
}

int TComboBox::AddString(const char* str) {
  int i = Items.Add(str ? str : "");
  // Strings may be added before the window exists; there is nothing to repaint then.
  if (HWindow) Invalidate(false);
  return i;
}

int TComboBox::InsertString(const char* str, int index) {
  int i = Items.Insert(index, str ? str : "");
  if (HWindow) Invalidate(false);
  return i;
}

int TComboBox::DeleteString(int index) {
  int n = Items.Delete(index);
  if (HWindow) Invalidate(false);
  return n;
}

void TComboBox::ClearList() {
  Items.Clear();
  if (HWindow) Invalidate(false);
}

int TComboBox::GetStringLen(int index) const { return Items.TextLength(index); }

int TComboBox::GetString(char* str, int index) const { return Items.CopyText(index, str); }

int TComboBox::SetSelIndex(int index) {
  // Goes to the items directly rather than through Choose, so a selection made by the program
  // sends no CBN_SELCHANGE.
  int r = Items.Select(index);
  if (HWindow) Invalidate(false);
  return r == -1 && index != -1 ? CB_ERR : r;
}

int TComboBox::SetSelString(const char* find, int indexStart) {
  int i = FindString(find, indexStart);
  if (i < 0) return CB_ERR;
  SetSelIndex(i);
  return i;
}

LRESULT TComboBox::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Narrowed through a signed type so that an index of -1 sent in wParam arrives as -1.
  int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  const char* str = reinterpret_cast<const char*>(lParam);
  switch (msg) {
    case CB_ADDSTRING: return AddString(str);
    case CB_INSERTSTRING: return InsertString(str, index);
    case CB_DELETESTRING: return DeleteString(index);
    case CB_RESETCONTENT: ClearList(); return 0;
    case CB_SETCURSEL: return SetSelIndex(index);
    case CB_GETCURSEL: return Items.Selected();
    case CB_GETLBTEXT: return GetString(reinterpret_cast<char*>(lParam), index);
    case CB_GETLBTEXTLEN: return GetStringLen(index);
    case CB_GETCOUNT: return Items.Count();
    case CB_SELECTSTRING: return SetSelString(str, index);
    case CB_FINDSTRING: return FindString(str, index);
    case CB_FINDSTRINGEXACT: return FindExactString(str, index);
    case CB_GETITEMDATA: return Items.Data(index);
    case CB_SETITEMDATA: return SetItemData(index, lParam);
    case CB_SHOWDROPDOWN: ShowList(wParam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return DropDown ? TRUE : FALSE;
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      int size = static_cast<int>(wParam);
      const std::string* t = Items.Text(Items.Selected());
      std::string s = t ? *t : std::string();
      if (!out || size <= 0) return 0;
      // One byte is kept for the terminating null: "Monday" with a size of 5 is copied as "Mond"
      // and returns 4.
      int n = std::min(static_cast<int>(s.size()), size - 1);
      std::memcpy(out, s.data(), static_cast<std::size_t>(n));
      out[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH: {
      const std::string* t = Items.Text(Items.Selected());
      return t ? static_cast<LRESULT>(t->size()) : 0;
    }
    default: return TControl::WindowProc(msg, wParam, lParam);
  }
}

void TComboBox::Paint(TDC& tdc, bool, TRect&) {
  HDC dc = tdc.GetHDC();
  TRect r = GetClientRect();
  bool enabled = Enabled();
  RECT inside = platform::DrawSunkenEdge(dc, r);
  COLORREF textColor = PrepareColors(dc, WM_CTLCOLOREDIT, inside, enabled ? platform::kWindow : platform::kFace,
                                     platform::kWindowText);
  RECT b = ButtonRect();
  // The button looks pressed for as long as the list is open, whether or not the mouse is held.
  RECT face = platform::DrawPushButtonFrame(dc, b, DropDown != nullptr, false);
  platform::DrawArrowGlyph(dc, face, platform::Arrow::Down, enabled ? platform::kWindowText : platform::kGrayText);
  RECT field{inside.left + 1, inside.top + 1, b.left - 1, inside.bottom - 1};
  const std::string* t = Items.Text(Items.Selected());
  HGDIOBJ oldFont = ::SelectObject(dc, GetFont());
  // While the list is open the highlight belongs to its hovered row, so the field drops its own.
  bool focus = HasFocus() && !DropDown;
  if (focus) platform::FillSolid(dc, field, platform::kSelection);
  if (t) {
    platform::LabelStyle ls;
    ls.VCenter = true;
    ls.WordBreak = false;
    ls.Prefix = false;
    ls.Enabled = enabled;
    ls.Color = focus ? platform::kSelectionText : textColor;
    platform::DrawLabel(dc, *t, RECT{field.left + 2, field.top, field.right, field.bottom}, ls);
  }
  if (focus) platform::DrawFocusDots(dc, field);
  ::SelectObject(dc, oldFont);
}
