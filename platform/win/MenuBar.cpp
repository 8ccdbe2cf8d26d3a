/*
 * Draws the menu bar and its popups, follows the keys and the mouse while a menu is open, and
 * sends the chosen command on. The window system enters through ClassicMenuBar, whose Click and
 * Key start Track, a nested message loop with its state in a local that gTrack points to. The loop
 * feeds TrackKey and TrackMouse, which open and close popups and record the choice; the command is
 * routed only after the popups are closed and gTrack is cleared. Each popup is prepared by
 * PrepareMenuPopup before it is measured, so handlers can enable, check or rename its items.
 * ChooseMenuItem uses the same preparation and routing without showing anything.
 */
#include "platform/win/MenuBar.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/gdi/Dc.h"
#include "platform/win/ClassicLook.h"
#include "platform/win/Control.h"
#include "platform/win/ControlText.h"
#include "platform/win/ListItems.h"
#include "platform/win/FrameWindow.h"
#include <functional>
#include "platform/win/WindowSystem.h"

namespace platform {

namespace {

constexpr int kBarItemPad = 7;   // left and right of a bar item's text
constexpr int kBarRow = kMenuBar;
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 8;
constexpr int kGutter = 18;      // room for a check mark
constexpr int kRightPad = 18;
constexpr int kAccelGap = 20;

// Measures with the menu font.
struct MenuDC {
  // Must stay declared before `old`, whose initializer selects the font into this DC.
  HDC dc;
  HGDIOBJ old;
  MenuDC() : dc(CreateCompatibleDC(0)), old(SelectObject(dc, MessageFont())) {}
  ~MenuDC() {
    // The font is taken out of the DC again before the DC is deleted; it is shared, not owned
    // here.
    SelectObject(dc, old);
    DeleteDC(dc);
  }
};

// Measures the text as drawn, without its '&' marks and without the accelerator, which is handed
// back for its own column.
int ShownWidth(HDC dc, const std::string& text, std::string* accel = nullptr) {
  int u;
  return TextWidth(dc, MenuDisplayText(text, &u, accel));
}

// The bar items' rectangles relative to the bar's top-left, wrapping onto more rows when needed.
std::vector<RECT> BarLayout(HMENU menu, int width) {
  // Gets one rectangle for each item, separators included, so an index here is also the item's
  // position in the menu.
  std::vector<RECT> out;
  MenuDC m;
  int x = 0, y = 0;
  for (const MenuItemView& item : MenuItems(menu)) {
    int w = (item.State & MF_SEPARATOR) ? 8 : ShownWidth(m.dc, item.Text) + 2 * kBarItemPad;
    // The x > 0 test keeps an item wider than the bar on the row it starts instead of leaving an
    // empty row above it. With width 100, items of 60 and 50 land on two rows, since 60 + 50
    // exceeds 100.
    if (x > 0 && x + w > width) {
      x = 0;
      y += kBarRow;
    }
    out.push_back(RECT{x, y, x + w, y + kBarRow});
    x += w;
  }
  return out;
}

int ItemHeight(const MenuItemView& item) { return (item.State & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight; }

// The highlight may rest on a grayed item, which only Choosable refuses; separators fail both
// tests.
bool Selectable(const MenuItemView& item) { return !(item.State & MF_SEPARATOR); }
bool Choosable(const MenuItemView& item) { return Selectable(item) && !(item.State & (MF_GRAYED | MF_DISABLED)); }

SIZE PopupSize(HMENU popup) {
  MenuDC m;
  // The height starts at 4 for a border of 2 above and below, which ItemAt and ItemRect count on.
  // Two items and a separator give 4 + 18 + 18 + 8 = 48.
  int textW = 0, accelW = 0, h = 4;
  for (const MenuItemView& item : MenuItems(popup)) {
    h += ItemHeight(item);
    if (item.State & MF_SEPARATOR) continue;
    std::string accel;
    textW = std::max(textW, ShownWidth(m.dc, item.Text, &accel));
    if (!accel.empty()) accelW = std::max(accelW, TextWidth(m.dc, accel));
  }
  // Texts and accelerators form two columns, each as wide as its widest entry. Widths 60 and 30
  // give 4 + 18 + 60 + 20 + 30 + 18 = 150; without accelerators the gap goes too.
  int w = 4 + kGutter + textW + (accelW ? kAccelGap + accelW : 0) + kRightPad;
  return SIZE{std::max(w, 80), std::max(h, 8)};
}

// ---- the popup window: drawn from its menu; the tracking loop handles its input

class TMenuPopup : public TWindow {
 public:
  TMenuPopup(HMENU menu, HWND owner) : TWindow(nullptr, nullptr), Menu(menu), Owner(owner) {
    Attr.Style = WS_POPUP;
    Attr.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // MakeAt creates the window at its measured place, so it must not be created automatically.
    ClearFlag(wfAutoCreate);
  }
  const char* GetClassName() override { return "#32768"; }
  bool EvEraseBkgnd(HDC) override { return true; }

  // Sizes the popup from its menu, shifts it onto the screen and shows it without activating it,
  // so the focus stays where FocusChain looks for it. On false the caller still has to delete the
  // object.
  bool MakeAt(int x, int y) {
    SIZE s = PopupSize(Menu);
    Screen* screen = GetScreen();
    int sw = screen ? screen->Width() : 1280, sh = screen ? screen->Height() : 1024;
    // A popup 150 wide asked for at x 1200 on a screen of 1280 moves to 1130. One wider than the
    // screen would go negative and is set to 0 below.
    if (x + s.cx > sw) x = sw - s.cx;
    if (y + s.cy > sh) y = std::max(0, sh - static_cast<int>(s.cy));
    Attr.X = std::max(0, x);
    Attr.Y = y;
    Attr.W = s.cx;
    Attr.H = s.cy;
    if (!CreateOwnedWindow(this, Owner)) return false;
    ::SetWindowPos(HWindow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return true;
  }

  // The item under a screen point, -1 for none.
  int ItemAt(POINT screen) const {
    RECT r;
    ::GetWindowRect(HWindow, &r);
    if (screen.x < r.left || screen.x >= r.right || screen.y < r.top || screen.y >= r.bottom) return -1;
    // Starts below the 2-pixel border and adds up heights, because separators are lower than
    // items. With the window's top at 100 the first item covers 102 to 119.
    int y = r.top + 2;
    auto items = MenuItems(Menu);
    for (std::size_t i = 0; i < items.size(); ++i) {
      int h = ItemHeight(items[i]);
      if (screen.y >= y && screen.y < y + h) return static_cast<int>(i);
      y += h;
    }
    return -1;
  }
  // Unlike ItemAt this includes the border, so a press there counts as inside the popup and does
  // not close the menu.
  bool Contains(POINT screen) const {
    RECT r;
    ::GetWindowRect(HWindow, &r);
    return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
  }
  // The screen rectangle of an item, for placing a popup beside it.
  RECT ItemRect(int index) const {
    RECT r;
    ::GetWindowRect(HWindow, &r);
    int y = r.top + 2;
    auto items = MenuItems(Menu);
    for (int i = 0; i < index && i < static_cast<int>(items.size()); ++i) y += ItemHeight(items[static_cast<std::size_t>(i)]);
    // The height is that of a normal item, which fits because only items with a submenu are asked
    // for.
    return RECT{r.left, y, r.right, y + kItemHeight};
  }

  void SetHighlight(int index) {
    // Mouse moves arrive in quick succession; without this test each one would repaint the popup.
    if (index == Highlight) return;
    Highlight = index;
    Invalidate(false);
  }

  void Paint(TDC& tdc, bool, TRect&) override {
    HDC dc = tdc.GetHDC();
    TRect r = GetClientRect();
    RECT face = DrawRaisedPanel(dc, r);
    HGDIOBJ old = ::SelectObject(dc, MessageFont());
    int y = face.top;
    auto items = MenuItems(Menu);
    for (std::size_t i = 0; i < items.size(); ++i) {
      const MenuItemView& item = items[i];
      int h = ItemHeight(item);
      RECT row{face.left, y, face.right, y + h};
      if (item.State & MF_SEPARATOR) {
        // Two one-pixel lines make an etched groove: in a row of 8 they lie at offsets 3 and 4.
        int my = y + h / 2 - 1;
        FillSolid(dc, RECT{row.left + 1, my, row.right - 1, my + 1}, kShadow);
        FillSolid(dc, RECT{row.left + 1, my + 1, row.right - 1, my + 2}, kHighlight);
      } else {
        bool hot = static_cast<int>(i) == Highlight;
        bool grayed = (item.State & MF_GRAYED) != 0;
        if (hot) FillSolid(dc, row, kSelection);
        // A highlighted grayed item gets the shadow color flat on the selection; the embossed look
        // below is only for one that is not highlighted.
        COLORREF c = hot ? (grayed ? kShadow : kSelectionText) : kWindowText;
        if (item.State & MF_CHECKED) DrawMenuCheck(dc, RECT{row.left, row.top, row.left + kGutter, row.bottom}, grayed && !hot ? kShadow : c);
        std::string accel;
        int u;
        MenuDisplayText(item.Text, &u, &accel);
        // Cut from the raw text so that the '&' marks survive for the underline. The shown text
        // that MenuDisplayText returns is dropped; only accel is wanted from it.
        std::string main = item.Text.substr(0, item.Text.find('\t'));
        int lh = LineHeight(dc);
        int ty = row.top + (h - lh) / 2;
        int tx = row.left + kGutter;
        if (grayed && !hot) {
          // The light copy goes one pixel down and right and is drawn first, so the dark text lies
          // over it and looks engraved.
          DrawPrefixedLine(dc, main, tx + 1, ty + 1, kHighlight, true);
          DrawPrefixedLine(dc, main, tx, ty, kShadow, true);
        } else {
          DrawPrefixedLine(dc, main, tx, ty, c, true);
        }
        if (!accel.empty()) {
          // Subtracting the width makes the accelerators end at the same x, 14 pixels from the
          // row's right edge.
          int ax = row.right - kRightPad + 4 - TextWidth(dc, accel);
          DrawPrefixedLine(dc, accel, ax, ty, grayed && !hot ? kShadow : c, false);
        }
        if (item.State & MF_POPUP) {
          RECT ar{row.right - kRightPad, row.top, row.right - 4, row.bottom};
          DrawArrowGlyph(dc, ar, Arrow::Right, c);
        }
      }
      y += h;
    }
    ::SelectObject(dc, old);
  }

  HMENU Menu;
  HWND Owner;
  int Highlight = -1;
};

// ---- tracking

struct Tracking {
  // The state of one open menu. Each popup after the first is a submenu of the one before it, so
  // an index into Popups is a nesting level. Chosen stays 0 when the menu is closed without a
  // choice.
  HWND Frame = 0;
  HMENU Bar = 0;
  int BarIndex = -1;  // the bar item whose popup is open
  std::vector<TMenuPopup*> Popups;  // the open popups, innermost last
  UINT Chosen = 0;
  bool Done = false;
  // Set once a press on the bar has been seen, and from the start when a click opened the menu;
  // the next press on the open item then closes it.
  bool ButtonWasDown = false;
};

// Points at Track's local and is null while no menu is open, which also keeps a second loop from
// starting inside the first.
Tracking* gTrack = nullptr;

RECT BarScreenRect(HWND frame, HMENU menu) {
  WindowRecord* w = FindWindow(frame);
  if (!w) return RECT{};
  RECT r = ScreenRect(*w);
  RECT client = ClientScreenRect(*w);
  int b = FrameWidth(w->style, w->exStyle);
  // Height takes the full window width and subtracts the borders itself, so the outer width is
  // passed, not the bar's.
  int h = WinState().menuBar ? WinState().menuBar->Height(frame, menu, r.right - r.left) : 0;
  return RECT{r.left + b, client.top - h, r.right - b, client.top};
}

int BarItemAt(HWND frame, HMENU menu, POINT screen) {
  RECT bar = BarScreenRect(frame, menu);
  std::vector<RECT> items = BarLayout(menu, bar.right - bar.left);
  for (std::size_t i = 0; i < items.size(); ++i) {
    RECT r = items[i];
    OffsetRect(&r, bar.left, bar.top);
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) return static_cast<int>(i);
  }
  return -1;
}

void RedrawBar(HWND frame) {
  if (WindowRecord* w = FindWindow(frame)) {
    w->frameDirty = true;
    DrawFrame(frame);
  }
}

// Level 0 closes everything, level 1 keeps the first popup. Each one leaves the list before its
// window is deleted, so nothing that runs during the deletion finds it there.
void ClosePopupsFrom(std::size_t level) {
  while (gTrack && gTrack->Popups.size() > level) {
    TMenuPopup* p = gTrack->Popups.back();
    gTrack->Popups.pop_back();
    DeleteWindowObject(p);
  }
}

bool OpenPopup(HMENU popup, int index, int x, int y) {
  // Must come before MakeAt, because handlers may change texts and with them the size. They may
  // also destroy the menu, hence the test that follows.
  PrepareMenuPopup(gTrack->Frame, popup, index);
  if (!gTrack || !IsMenu(popup)) return false;
  auto* p = new TMenuPopup(popup, gTrack->Frame);
  if (!p->MakeAt(x, y)) {
    DeleteWindowObject(p);
    return false;
  }
  // The innermost popup holds the capture; Track closes the menu once the capture and the last
  // entry differ.
  gTrack->Popups.push_back(p);
  ::SetCapture(p->HWindow);
  return true;
}

void OpenBarItem(int index, bool highlightFirst) {
  ClosePopupsFrom(0);
  // Set and drawn before the popup is looked up, so a bar item without a popup is shown as open
  // too, with nothing below it.
  gTrack->BarIndex = index;
  RedrawBar(gTrack->Frame);
  HMENU popup = GetSubMenu(gTrack->Bar, index);
  if (!popup) return;
  RECT bar = BarScreenRect(gTrack->Frame, gTrack->Bar);
  std::vector<RECT> items = BarLayout(gTrack->Bar, bar.right - bar.left);
  // The index is in range: GetSubMenu has already returned a popup for it, and there is a
  // rectangle for each item.
  RECT r = items[static_cast<std::size_t>(index)];
  OpenPopup(popup, index, bar.left + r.left, bar.top + r.bottom);
  if (highlightFirst && !gTrack->Popups.empty()) {
    auto views = MenuItems(popup);
    for (std::size_t i = 0; i < views.size(); ++i)
      if (Selectable(views[i])) {
        gTrack->Popups.back()->SetHighlight(static_cast<int>(i));
        break;
      }
  }
}

// `level` is the parent's place in Popups. What was open below the parent is closed first, so the
// new submenu lands at level + 1.
void OpenSubmenu(std::size_t level, int item, bool highlightFirst) {
  TMenuPopup* p = gTrack->Popups[level];
  HMENU sub = GetSubMenu(p->Menu, item);
  if (!sub) return;
  ClosePopupsFrom(level + 1);
  RECT r = p->ItemRect(item);
  // Overlaps the parent by 3 pixels. Going up by 2 makes up for the submenu's border, so its first
  // item lines up with the parent's item.
  OpenPopup(sub, item, r.right - 3, r.top - 2);
  // Without the size test a submenu that failed to open would leave the parent last in the list,
  // and its highlight would be moved instead.
  if (highlightFirst && gTrack->Popups.size() > level + 1) {
    auto views = MenuItems(sub);
    for (std::size_t i = 0; i < views.size(); ++i)
      if (Selectable(views[i])) {
        gTrack->Popups.back()->SetHighlight(static_cast<int>(i));
        break;
      }
  }
}

void Choose(TMenuPopup* p, int item) {
  auto views = MenuItems(p->Menu);
  // Enter with nothing highlighted arrives here as -1.
  if (item < 0 || item >= static_cast<int>(views.size())) return;
  const MenuItemView& v = views[static_cast<std::size_t>(item)];
  if (!Choosable(v)) return;
  if (v.State & MF_POPUP) {
    // The popup's level is found by its pointer, since OpenSubmenu works by level.
    for (std::size_t l = 0; l < gTrack->Popups.size(); ++l)
      if (gTrack->Popups[l] == p) OpenSubmenu(l, item, true);
    return;
  }
  // Only notes the id and ends the loop; Track sends the command once the popups are gone.
  gTrack->Chosen = v.Id;
  gTrack->Done = true;
}

void MoveHighlight(TMenuPopup* p, int dir) {
  auto views = MenuItems(p->Menu);
  int n = static_cast<int>(views.size());
  if (n == 0) return;
  int i = p->Highlight;
  for (int k = 0; k < n; ++k) {
    // Adding n keeps the step up from 0 from going negative. With 5 items, down from 4 gives 10 %
    // 5 = 0 and up from 0 gives 4 % 5 = 4. The loop makes at most n steps, so a menu of separators
    // alone ends it.
    i = (i + dir + n) % n;
    if (i < 0) i = n - 1;
    if (Selectable(views[static_cast<std::size_t>(i)])) {
      p->SetHighlight(i);
      return;
    }
  }
}

// Skips bar items without a popup. When no other has one, the n-th step comes back to the current
// item and opens it again.
void StepBar(int dir) {
  int n = GetMenuItemCount(gTrack->Bar);
  if (n <= 0) return;
  int i = gTrack->BarIndex;
  for (int k = 0; k < n; ++k) {
    i = (i + dir + n) % n;
    if (GetSubMenu(gTrack->Bar, i)) {
      OpenBarItem(i, true);
      return;
    }
  }
}

void TrackKey(UINT msg, WPARAM wParam) {
  TMenuPopup* p = gTrack->Popups.empty() ? nullptr : gTrack->Popups.back();
  if (msg == WM_CHAR) {
    if (!p) return;
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(wParam)));
    auto views = MenuItems(p->Menu);
    // The first item with the mnemonic wins. A grayed one is highlighted, but Choose does nothing
    // with it and the menu stays open.
    for (std::size_t i = 0; i < views.size(); ++i)
      if (Selectable(views[i]) && MenuMnemonic(views[i].Text) == c) {
        p->SetHighlight(static_cast<int>(i));
        Choose(p, static_cast<int>(i));
        return;
      }
    return;
  }
  if (msg != WM_KEYDOWN && msg != WM_SYSKEYDOWN) return;
  switch (wParam) {
    case VK_ESCAPE:
      // Escape steps back one submenu at a time and ends tracking only from the first level; Left
      // does the same but moves along the bar there.
      if (gTrack->Popups.size() > 1)
        ClosePopupsFrom(gTrack->Popups.size() - 1);
      else
        gTrack->Done = true;
      return;
    case VK_UP:
      if (p) MoveHighlight(p, -1);
      return;
    case VK_DOWN:
      if (p) MoveHighlight(p, 1);
      return;
    case VK_LEFT:
      if (gTrack->Popups.size() > 1)
        ClosePopupsFrom(gTrack->Popups.size() - 1);
      else
        StepBar(-1);
      return;
    case VK_RIGHT:
      if (p && p->Highlight >= 0 && GetSubMenu(p->Menu, p->Highlight)) {
        OpenSubmenu(gTrack->Popups.size() - 1, p->Highlight, true);
        return;
      }
      // Reached from any depth: OpenBarItem closes all the popups before it opens the next one.
      StepBar(1);
      return;
    case VK_RETURN:
      if (p) Choose(p, p->Highlight);
      return;
    default: return;
  }
}

void TrackMouse(UINT msg, POINT screen) {
  // Innermost popup first.
  for (std::size_t l = gTrack->Popups.size(); l-- > 0;) {
    TMenuPopup* p = gTrack->Popups[l];
    if (!p->Contains(screen)) continue;
    int item = p->ItemAt(screen);
    if (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN) {
      // A separator or the border clears the highlight.
      p->SetHighlight(item >= 0 && Selectable(MenuItems(p->Menu)[static_cast<std::size_t>(item)]) ? item : -1);
      if (item >= 0 && GetSubMenu(p->Menu, item)) {
        // A submenu already open for this item is left alone; otherwise every small move over the
        // item would close and rebuild it.
        if (gTrack->Popups.size() <= l + 1 || gTrack->Popups[l + 1]->Menu != GetSubMenu(p->Menu, item))
          OpenSubmenu(l, item, false);
      } else if (gTrack->Popups.size() > l + 1) {
        ClosePopupsFrom(l + 1);
      }
    }
    // Items are chosen on release, so pressing on the bar, dragging down and letting go works as
    // well as separate clicks.
    if (msg == WM_LBUTTONUP && item >= 0) Choose(p, item);
    return;
  }
  int bar = BarItemAt(gTrack->Frame, gTrack->Bar, screen);
  if (bar >= 0) {
    if (msg == WM_LBUTTONDOWN && bar == gTrack->BarIndex && gTrack->ButtonWasDown) {
      gTrack->Done = true;  // a second press on the open item closes it
      return;
    }
    // While a menu is open, merely moving over another bar item switches to it.
    if (bar != gTrack->BarIndex && (msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN)) OpenBarItem(bar, false);
    if (msg == WM_LBUTTONDOWN) gTrack->ButtonWasDown = true;
    return;
  }
  if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) gTrack->Done = true;  // a press elsewhere closes the menu
  if (!gTrack->Popups.empty() && msg == WM_MOUSEMOVE) gTrack->Popups.back()->SetHighlight(gTrack->Popups.back()->Highlight);
}

// The menu loop: it takes the keys and the mouse for itself and lets everything else run.
void Track(HWND frame, HMENU bar, int index, bool keyboard) {
  if (gTrack || !IsMenu(bar)) return;
  Tracking t;
  t.Frame = frame;
  t.Bar = bar;
  t.ButtonWasDown = !keyboard;
  gTrack = &t;
  // Sent before the first popup opens, so the frame can still change the menu.
  SendMessage(frame, WM_INITMENU, static_cast<WPARAM>(bar), 0);
  OpenBarItem(index, keyboard);
  MessageFilter all;
  while (!t.Done && IsWindow(frame)) {
    if (!t.Popups.empty() && GetCapture() != t.Popups.back()->HWindow) {
      // Something else took the mouse: the menu closes.
      t.Done = true;
      break;
    }
    if (!HasPendingMessage(all)) {
      // After a wait the loop starts over instead of reading a message at once, so Done, the frame
      // and the capture are checked again.
      WaitPoint(all);
      continue;
    }
    MSG m;
    if (!PeekMessage(&m, 0, 0, 0, PM_REMOVE)) continue;
    if (m.message == WM_QUIT) {
      // The quit message was taken off the queue here, so it is posted again for the loop outside
      // to end as well.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN || m.message == WM_CHAR) {
      TrackKey(m.message, m.wParam);
      continue;
    }
    // Releases of keys the menu took are dropped, so the focused window does not see half a
    // keystroke.
    if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP || m.message == WM_SYSCHAR) continue;
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
        (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCLBUTTONDBLCLK)) {
      POINT s{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
      UINT msg = m.message;
      if (msg >= WM_NCMOUSEMOVE && msg <= WM_NCLBUTTONDBLCLK) {
        // Both message ranges have the same order, so an offset converts them: WM_NCLBUTTONDOWN,
        // 0x00A1, becomes 0x0201, WM_LBUTTONDOWN.
        msg = msg - WM_NCMOUSEMOVE + WM_MOUSEMOVE;  // non-client points are on the screen already
      } else {
        ::ClientToScreen(m.hwnd, &s);
      }
      // The second press of a quick pair arrives as a double click and has to count as a press, or
      // it would not close the open item.
      if (msg == WM_LBUTTONDBLCLK) msg = WM_LBUTTONDOWN;
      TrackMouse(msg, s);
      continue;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  // Has to run while gTrack is still set, because ClosePopupsFrom does nothing without it.
  ClosePopupsFrom(0);
  // Lets go of a capture that still names a window no longer there; one held by a live window is
  // left alone.
  if (GetCapture() && !FindWindow(GetCapture())) ReleaseCapture();
  UINT chosen = t.Chosen;
  // Cleared before the bar is redrawn, so Draw shows no item open, and before the command is
  // routed, so its handler can open a menu of its own.
  gTrack = nullptr;
  RedrawBar(frame);
  if (chosen && IsWindow(frame)) RouteCommand(frame, chosen);
}

// ---- what the window system asks of a frame's menu bar

class ClassicMenuBar : public MenuBarHandler {
 public:
  // The bottom of the lowest row, at least one row even for an empty menu, and 0 when there is no
  // menu at all.
  int Height(HWND, HMENU menu, int width) override {
    if (!IsMenu(menu)) return 0;
    std::vector<RECT> items = BarLayout(menu, width - 2 * kBorder);
    int bottom = kBarRow;
    for (const RECT& r : items) bottom = std::max<int>(bottom, r.bottom);
    return bottom;
  }

  void Draw(HWND frame, HMENU menu, HDC dc, const RECT& bar) override {
    FillSolid(dc, bar, kFace);
    HGDIOBJ old = ::SelectObject(dc, MessageFont());
    std::vector<RECT> items = BarLayout(menu, bar.right - bar.left);
    auto views = MenuItems(menu);
    int lh = LineHeight(dc);
    for (std::size_t i = 0; i < items.size() && i < views.size(); ++i) {
      RECT r = items[i];
      OffsetRect(&r, bar.left, bar.top);
      const MenuItemView& v = views[i];
      if (v.State & MF_SEPARATOR) continue;
      // The frame is compared too, so the same position in another frame's bar is not drawn as
      // open. An open item's text moves by one pixel, as if pressed in.
      bool open = gTrack && gTrack->Frame == frame && gTrack->BarIndex == static_cast<int>(i);
      if (open) DrawThinSunken(dc, RECT{r.left, r.top + 1, r.right, r.bottom - 1});
      int tx = r.left + kBarItemPad + (open ? 1 : 0);
      int ty = r.top + (kBarRow - lh) / 2 + (open ? 1 : 0);
      if (v.State & MF_GRAYED) {
        DrawPrefixedLine(dc, v.Text, tx + 1, ty + 1, kHighlight, true);
        DrawPrefixedLine(dc, v.Text, tx, ty, kShadow, true);
      } else {
        DrawPrefixedLine(dc, v.Text, tx, ty, kWindowText, true);
      }
    }
    ::SelectObject(dc, old);
  }

  void Click(HWND frame, HMENU menu, POINT screen) override {
    int i = BarItemAt(frame, menu, screen);
    if (i >= 0 && GetSubMenu(menu, i)) {
      Track(frame, menu, i, false);
    } else if (i >= 0) {
      // A bar item without a popup acts at once, without the tracking loop.
      MenuItemView v = MenuItems(menu)[static_cast<std::size_t>(i)];
      if (Choosable(v) && v.Id) RouteCommand(frame, v.Id);
    }
  }

  // True means the key was used up. That includes the mnemonic of a grayed bar item, which does
  // nothing but is not passed on.
  bool Key(HWND frame, HMENU menu, UINT vk, UINT) override {
    if (gTrack) return false;
    int n = GetMenuItemCount(menu);
    if (vk == VK_F10) {
      for (int i = 0; i < n; ++i)
        if (GetSubMenu(menu, i)) {
          Track(frame, menu, i, true);
          return true;
        }
      return false;
    }
    if (vk == VK_MENU) return false;
    // The virtual key codes of letters and digits equal their upper-case ASCII codes, so the key
    // can be compared with a mnemonic directly.
    char c = static_cast<char>(std::toupper(static_cast<int>(vk & 0xFF)));
    auto views = MenuItems(menu);
    for (int i = 0; i < n; ++i)
      if (MenuMnemonic(views[static_cast<std::size_t>(i)].Text) == c && Selectable(views[static_cast<std::size_t>(i)])) {
        if (GetSubMenu(menu, i))
          Track(frame, menu, i, true);
        else if (Choosable(views[static_cast<std::size_t>(i)]))
          RouteCommand(frame, views[static_cast<std::size_t>(i)].Id);
        return true;
      }
    return false;
  }
};

ClassicMenuBar gBar;

// Installs the handler during static initialization. gBar is defined above it and so is ready
// first; InstallMenuBar does the same by an explicit call.
struct AutoInstall {
  AutoInstall() { SetMenuBarHandler(&gBar); }
} gAutoInstall;

// An enabler for a menu item: what the handler says goes straight into the menu.
class TMenuItemEnabler : public TCommandEnabler {
 public:
  TMenuItemEnabler(HMENU menu, UINT id, HWND receiver) : TCommandEnabler(id, receiver), Menu(menu) {}
  void Enable(bool enable) override {
    TCommandEnabler::Enable(enable);
    EnableMenuItem(Menu, Id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
  }
  void SetCheck(int state) override {
    TCommandEnabler::SetCheck(state);
    CheckMenuItem(Menu, Id, MF_BYCOMMAND | (state == Checked ? MF_CHECKED : MF_UNCHECKED));
  }
  void SetText(const char* text) override {
    TCommandEnabler::SetText(text);
    // ModifyMenu replaces the whole item, so the present state is read and passed along; without
    // it a new text would drop graying and check mark.
    UINT state = GetMenuState(Menu, Id, MF_BYCOMMAND);
    if (state != kMenuFailed) ModifyMenu(Menu, Id, MF_BYCOMMAND | MF_STRING | (state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)), Id, text);
  }

 private:
  HMENU Menu;
};

// The windows from the focused one outward, without the frame, which callers address last. Empty
// when the focus is outside the frame; handles without a TWindow object are skipped.
std::vector<TWindow*> FocusChain(HWND frame) {
  std::vector<TWindow*> chain;
  HWND f = GetFocus();
  if (!f || !(f == frame || IsChild(frame, f))) return chain;
  for (HWND h = f; h && h != frame; h = GetParent(h))
    if (TWindow* w = TWindow::FromHandle(h)) chain.push_back(w);
  return chain;
}

}  // namespace

void InstallMenuBar() { SetMenuBarHandler(&gBar); }

// Offers the command to the focused window first, then to its parents, and to the frame only when
// none of them took it.
void RouteCommand(HWND frame, UINT id) {
  for (TWindow* w : FocusChain(frame)) {
    TEventInfo ev;
    ev.Msg = WM_COMMAND;
    ev.WParam = MAKEWPARAM(static_cast<WORD>(id), 0);
    // Carries the full id, while the message word above has only its low 16 bits.
    ev.Id = id;
    if (w->Find(ev)) return;
    // A handler may have destroyed the frame even without taking the command, and the windows left
    // in the chain with it.
    if (!IsWindow(frame)) return;
  }
  SendMessage(frame, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

// Asks in the same order as RouteCommand, so the window that would get a command also decides
// whether it is enabled. The enabler travels as a pointer and must outlive the call.
void RouteCommandEnable(HWND frame, TCommandEnabler& ce) {
  for (TWindow* w : FocusChain(frame)) {
    TEventInfo ev;
    ev.Msg = WM_COMMAND_ENABLE;
    ev.LParam = reinterpret_cast<LPARAM>(&ce);
    ev.Id = ce.GetId();
    ev.Enabler = &ce;
    if (w->Find(ev)) return;
  }
  SendMessage(frame, WM_COMMAND_ENABLE, 0, reinterpret_cast<LPARAM>(&ce));
}

void PrepareMenuPopup(HWND frame, HMENU popup, int index) {
  SendMessage(frame, WM_INITMENUPOPUP, static_cast<WPARAM>(popup), MAKELPARAM(static_cast<WORD>(index), 0));
  // Read after WM_INITMENUPOPUP, so items added by its handler are included. The list is a copy,
  // so the enabling handlers may change the menu during the loop.
  auto views = MenuItems(popup);
  for (const MenuItemView& v : views) {
    // Submenus are left out here; they get their own pass when they open.
    if ((v.State & (MF_SEPARATOR | MF_POPUP)) || !v.Id) continue;
    TMenuItemEnabler ce(popup, v.Id, frame);
    RouteCommandEnable(frame, ce);
    if (!IsWindow(frame) || !IsMenu(popup)) return;
  }
}

HMENU OpenMenuPopup() { return gTrack && !gTrack->Popups.empty() ? gTrack->Popups.back()->Menu : 0; }
int HighlightedMenuItem() { return gTrack && !gTrack->Popups.empty() ? gTrack->Popups.back()->Highlight : -1; }

namespace {

// The popup of the bar holding the item and the item's place in it.
bool FindItem(HMENU menu, const std::function<bool(const MenuItemView&)>& match, HMENU* popup, int* barIndex,
              UINT* id, int depth = 0) {
  auto views = MenuItems(menu);
  // Goes down into a popup as soon as it meets it, so the first match in reading order wins.
  for (std::size_t i = 0; i < views.size(); ++i) {
    const MenuItemView& v = views[i];
    if (v.State & MF_POPUP) {
      if (depth < 16 && FindItem(v.Popup, match, popup, barIndex, id, depth + 1)) {
        // Only the outermost call writes this, so it is the position on the bar however deep the
        // item lies. For an item in a submenu of the first popup it is 0, while *popup is the
        // submenu itself.
        if (depth == 0) *barIndex = static_cast<int>(i);
        return true;
      }
    } else if (!(v.State & MF_SEPARATOR) && match(v)) {
      *popup = menu;
      *id = v.Id;
      return true;
    }
  }
  return false;
}

// True means the item exists, even when it is grayed and nothing is sent; false means there is no
// such window, menu or item.
bool ChooseBy(HWND frame, const std::function<bool(const MenuItemView&)>& match) {
  WindowRecord* w = FindWindow(frame);
  if (!w || !IsMenu(w->menu)) return false;
  HMENU popup = 0;
  int barIndex = -1;
  UINT id = 0;
  if (!FindItem(w->menu, match, &popup, &barIndex, &id)) return false;
  if (popup != w->menu) PrepareMenuPopup(frame, popup, barIndex);
  // Read again from the menu, because the preparation may have just enabled or grayed the item.
  UINT state = GetMenuState(w->menu, id, MF_BYCOMMAND);
  if (state == kMenuFailed || (state & (MF_GRAYED | MF_DISABLED))) return true;
  RouteCommand(frame, id);
  return true;
}

}  // namespace

bool ChooseMenuItem(HWND frame, UINT id) {
  return ChooseBy(frame, [id](const MenuItemView& v) { return v.Id == id; });
}

bool ChooseMenuItem(HWND frame, const std::string& text) {
  int u;
  // Both sides are reduced to their shown text, so "exit" finds "E&xit\tAlt+F4".
  std::string wanted = MenuDisplayText(text, &u, nullptr);
  return ChooseBy(frame, [&](const MenuItemView& v) {
    int mark;
    return CompareTextNoCase(MenuDisplayText(v.Text, &mark, nullptr), wanted) == 0;
  });
}

}  // namespace platform

// The calls that change menu items do not repaint, so this has to follow a change to the bar's own
// items.
BOOL DrawMenuBar(HWND frame) {
  platform::WindowRecord* w = platform::FindWindow(frame);
  if (!w) return FALSE;
  w->frameDirty = true;
  platform::DrawFrame(frame);
  return TRUE;
}

BOOL SetMenu(HWND frame, HMENU menu) {
  TWindow* obj = TWindow::FromHandle(frame);
  // A frame object takes the menu over through its own AssignMenu; the plain record below is only
  // for other windows, and child windows are refused.
  if (auto* f = dynamic_cast<TFrameWindow*>(obj)) return f->AssignMenu(menu) ? TRUE : FALSE;
  platform::WindowRecord* w = platform::FindWindow(frame);
  if (!w || (w->style & WS_CHILD)) return FALSE;
  w->menu = menu;
  w->frameDirty = true;
  return TRUE;
}

HMENU GetMenu(HWND frame) {
  platform::WindowRecord* w = platform::FindWindow(frame);
  return w ? w->menu : 0;
}
