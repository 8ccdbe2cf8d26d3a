/*
 * Shows the rows of a ListItems model and turns mouse, keys and scroll bar into changes of
 * selection and of Top, the first row shown. The LB_ messages and the direct calls end in the same
 * methods. User input selects through Choose, which can notify the parent; SetSelIndex selects
 * without notifying. Methods that change the rows call UpdateScrollBar afterwards, which brings
 * Top back into range.
 */
#include "platform/win/ListBox.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"
#include "platform/win/ClassicLook.h"
#include "platform/win/ControlText.h"

namespace platform {

// Starts at row `top` and stops at the bottom edge, where the clip cuts a partial row: with
// 16-pixel rows in 40 pixels, the third shows its upper 8. SaveDC and RestoreDC keep the clip and
// colours from leaking to the caller.
void DrawListRows(HDC dc, const RECT& r, const ListItems& items, int top, int rowHeight, bool focused, bool enabled) {
  int saved = SaveDC(dc);
  IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
  SetBkMode(dc, TRANSPARENT);
  int y = r.top;
  for (int i = std::max(0, top); i < items.Count() && y < r.bottom; ++i, y += rowHeight) {
    RECT row{r.left, y, r.right, y + rowHeight};
    bool sel = i == items.Selected();
    if (sel) FillSolid(dc, row, kSelection);
    // Disabled wins over selected, so a selected row in a disabled list has grey text on the
    // highlight.
    SetTextColor(dc, !enabled ? kGrayText : sel ? kSelectionText : kWindowText);
    const std::string& t = *items.Text(i);
    TextAt(dc, row.left + 2, row.top, t);
    if (sel && focused) DrawFocusDots(dc, row);
  }
  RestoreDC(dc, saved);
}

}  // namespace platform

TListBox::TListBox(TWindow* parent, int id, int x, int y, int w, int h) : TControl(parent, id, nullptr, x, y, w, h) {
  // Sorted unless the creator clears LBS_SORT before the window is made, as the file dialog does
  // for its folders.
  Attr.Style |= WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_SORT;
}

TListBox::TListBox(TWindow* parent, int resourceId) : TControl(parent, resourceId) {}

void TListBox::SetupWindow() {
  // The sort style is fixed when the window is made; items added before that are kept in order.
  bool sorted = (GetStyle() & LBS_SORT) != 0;
  // The model's order is fixed when it is built, so a mismatch means building another and adding
  // the rows again with their data. Rows "c", "a" come out as "a", "c" when sorting is on.
  if (sorted != Items.Sorted()) {
    platform::ListItems fresh(sorted);
    for (int i = 0; i < Items.Count(); ++i) fresh.Add(*Items.Text(i), Items.Data(i));
    Items = fresh;
  }
  WantsVScroll = (GetStyle() & WS_VSCROLL) != 0;
  TControl::SetupWindow();
  UpdateScrollBar();
}

// Measured anew from the current font at each call. The minimum of 1 protects the divisions in
// VisibleRows and RowAt.
int TListBox::RowHeight() const {
  HDC dc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(dc, GetFont());
  int h = platform::LineHeight(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  return std::max(1, h);
}

RECT TListBox::ListRect() const { return GetClientRect(); }

bool TListBox::Create() {
  platform::UseClientEdge(Attr.Style, Attr.ExStyle);
  return TControl::Create();
}

// Counts whole rows: 100 pixels at 16 a row give 6. At least 1, so paging and ShowRow still move
// in a very low box.
int TListBox::VisibleRows() const {
  RECT r = ListRect();
  return std::max(1, static_cast<int>((r.bottom - r.top) / RowHeight()));
}

// The result may lie outside the list, so callers check or clamp it. With Top 5 and 16-pixel rows,
// y 40 gives row 7; a point above the list gives 4.
int TListBox::RowAt(const TPoint& p) const {
  RECT r = ListRect();
  if (p.y < r.top) return Top - 1;
  int row = Top + static_cast<int>((p.y - r.top) / RowHeight());
  return row;
}

void TListBox::UpdateScrollBar() {
  if (!HWindow || !WantsVScroll) return;
  // With 20 rows and 6 visible, Top may go up to 14. Clamping it here closes the gap after rows
  // are deleted or the box grows. A range of 0 to 0 hides the bar.
  int maxTop = std::max(0, Items.Count() - VisibleRows());
  Top = std::clamp(Top, 0, maxTop);
  ::SetScrollRange(HWindow, SB_VERT, 0, maxTop, TRUE);
  ::RedrawWindow(HWindow, nullptr, 0, RDW_FRAME);  // the bar may have come or gone
  ::SetScrollPos(HWindow, SB_VERT, Top, TRUE);
}

// Scrolls no further than needed: with Top 2 and 6 rows visible, row 9 moves Top to 4, so rows 4
// to 9 show.
void TListBox::ShowRow(int index) {
  if (index < 0) return;
  int vis = VisibleRows();
  if (index < Top) Top = index;
  if (index >= Top + vis) Top = index - vis + 1;
  UpdateScrollBar();
}

// Notifies last, when the model and Top are already up to date, because handlers read the
// selection back. Choosing the selected row again sends nothing, so a drag within one row stays
// quiet.
void TListBox::Choose(int index, bool notify) {
  if (index < 0 || index >= Items.Count()) return;
  bool changed = index != Items.Selected();
  Items.Select(index);
  ShowRow(index);
  Invalidate(false);
  if (notify && changed && (GetStyle() & LBS_NOTIFY)) Notify(LBN_SELCHANGE);
}

// Returns where the row landed, which in a sorted list need not be the end.
int TListBox::AddString(const char* str) {
  int i = Items.Add(str ? str : "");
  UpdateScrollBar();
  if (HWindow) Invalidate(false);
  return i;
}

// Takes the given place even in a sorted list; -1 appends.
int TListBox::InsertString(const char* str, int index) {
  int i = Items.Insert(index, str ? str : "");
  UpdateScrollBar();
  if (HWindow) Invalidate(false);
  return i;
}

int TListBox::DeleteString(int index) {
  int n = Items.Delete(index);
  UpdateScrollBar();
  if (HWindow) Invalidate(false);
  return n;
}

void TListBox::ClearList() {
  Items.Clear();
  Top = 0;
  UpdateScrollBar();
  if (HWindow) Invalidate(false);
}

int TListBox::GetStringLen(int index) const { return Items.TextLength(index); }

int TListBox::GetString(char* str, int index) const { return Items.CopyText(index, str); }

// An index past the end also clears the selection. Clearing with -1 returns -1, the same number as
// LB_ERR.
int TListBox::SetSelIndex(int index) {
  int r = Items.Select(index);
  if (r >= 0) ShowRow(r);
  if (HWindow) Invalidate(false);
  return r == -1 && index != -1 ? LB_ERR : r;
}

int TListBox::FindString(const char* find, int indexStart) const { return Items.Find(find ? find : "", indexStart); }
int TListBox::FindExactString(const char* find, int indexStart) const {
  return Items.Find(find ? find : "", indexStart, true);
}

int TListBox::SetSelString(const char* find, int indexStart) {
  int i = FindString(find, indexStart);
  if (i < 0) return LB_ERR;
  SetSelIndex(i);
  return i;
}

// Index 0 is accepted even for an empty list. UpdateScrollBar may pull the row back: with 20 rows
// and 6 visible, asking for 18 gives 14.
int TListBox::SetTopIndex(int index) {
  if (index < 0 || index >= std::max(1, Items.Count())) return LB_ERR;
  Top = index;
  UpdateScrollBar();
  if (HWindow) Invalidate(false);
  return 0;
}

LRESULT TListBox::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Goes through a signed type so that a -1 sent in wParam arrives as -1.
  int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
  const char* str = reinterpret_cast<const char*>(lParam);
  switch (msg) {
    case LB_ADDSTRING: return AddString(str);
    case LB_INSERTSTRING: return InsertString(str, index);
    case LB_DELETESTRING: return DeleteString(index);
    case LB_RESETCONTENT: ClearList(); return 0;
    case LB_SETCURSEL: return SetSelIndex(index);
    case LB_GETCURSEL: return Items.Selected();
    case LB_GETTEXT: return GetString(reinterpret_cast<char*>(lParam), index);
    case LB_GETTEXTLEN: return GetStringLen(index);
    case LB_GETCOUNT: return Items.Count();
    case LB_SELECTSTRING: return SetSelString(str, index);
    case LB_FINDSTRING: return FindString(str, index);
    case LB_FINDSTRINGEXACT: return FindExactString(str, index);
    case LB_GETTOPINDEX: return Top;
    case LB_SETTOPINDEX: return SetTopIndex(index);
    case LB_GETITEMDATA: return Items.Data(index);
    case LB_SETITEMDATA: return SetItemData(index, lParam);
    default: return TControl::WindowProc(msg, wParam, lParam);
  }
}

void TListBox::EvLButtonDown(UINT, const TPoint& p) {
  if (::GetFocus() != HWindow) SetFocus();
  Tracking = true;
  // With the mouse captured, moves and the release still arrive when the pointer leaves the box.
  TWindow::SetCapture();
  int row = RowAt(p);
  if (row >= 0 && row < Items.Count()) Choose(row, true);
}

void TListBox::EvLButtonDblClk(UINT mods, const TPoint& p) {
  // The second press arrives as this message in place of a button-down, so the row is selected
  // here before LBN_DBLCLK goes out.
  EvLButtonDown(mods, p);
  int row = RowAt(p);
  if (row >= 0 && row < Items.Count() && (GetStyle() & LBS_NOTIFY)) Notify(LBN_DBLCLK);
}

void TListBox::EvMouseMove(UINT, const TPoint& p) {
  if (!Tracking) return;
  // Above the box RowAt gives Top - 1, so each move there scrolls up a row, and below the box the
  // list scrolls down likewise.
  int row = std::clamp(RowAt(p), 0, Items.Count() - 1);
  if (Items.Count() > 0) Choose(row, true);
}

void TListBox::EvLButtonUp(UINT, const TPoint&) {
  if (!Tracking) return;
  Tracking = false;
  ReleaseCapture();
}

void TListBox::EvKeyDown(UINT key, UINT repeatCount, UINT flags) {
  int n = Items.Count();
  int cur = Items.Selected();
  int next = cur;
  switch (key) {
    case VK_UP: next = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: next = cur + 1; break;
    // Pages by one row less than is visible, keeping a row of overlap: with 6 visible, row 10 goes
    // to 15. Steps past either end are clamped below.
    case VK_PRIOR: next = cur - (VisibleRows() - 1); break;
    case VK_NEXT: next = cur + (VisibleRows() - 1); break;
    case VK_HOME: next = 0; break;
    case VK_END: next = n - 1; break;
    default: return TControl::EvKeyDown(key, repeatCount, flags);
  }
  // An empty list has to leave before the clamp, whose upper bound would be -1.
  if (n == 0) return;
  Choose(std::clamp(next, 0, n - 1), true);
}

void TListBox::EvChar(UINT key, UINT, UINT) {
  if (key <= ' ' || key > 255) return;
  char c[2] = {static_cast<char>(key), 0};
  // The search starts after the selected row and wraps, so repeating a letter walks through the
  // rows that begin with it.
  int i = Items.Find(c, Items.Selected());
  if (i >= 0) Choose(i, true);
}

// Moves the view and leaves the selection alone, even when it scrolls out of sight. Thumb
// positions are row numbers, as UpdateScrollBar sets the range in rows.
void TListBox::EvVScroll(UINT code, UINT pos, HWND) {
  int vis = VisibleRows();
  int maxTop = std::max(0, Items.Count() - vis);
  int top = Top;
  switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= std::max(1, vis - 1); break;
    case SB_PAGEDOWN: top += std::max(1, vis - 1); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: top = static_cast<int>(pos); break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = maxTop; break;
    default: return;
  }
  Top = std::clamp(top, 0, maxTop);
  UpdateScrollBar();
  Invalidate(false);
}

void TListBox::EvSize(UINT, const TSize&) { UpdateScrollBar(); }

void TListBox::Paint(TDC& tdc, bool, TRect&) {
  HDC dc = tdc.GetHDC();
  TRect r = GetClientRect();
  RECT inside = r;
  PrepareColors(dc, WM_CTLCOLORLISTBOX, inside, platform::kWindow, platform::kWindowText);
  HGDIOBJ oldFont = ::SelectObject(dc, GetFont());
  platform::DrawListRows(dc, inside, Items, Top, RowHeight(), HasFocus(), Enabled());
  // With nothing selected, the dots on the first visible row show where the focus is.
  if (HasFocus() && Items.Selected() < 0 && Items.Count() > 0) {
    int h = RowHeight();
    platform::DrawFocusDots(dc, RECT{inside.left, inside.top, inside.right, inside.top + h});
  }
  ::SelectObject(dc, oldFont);
}
