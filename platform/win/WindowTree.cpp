// Window records: handles, the parent/child tree, the top-level z-order, places, visibility,
// enabling, activation, focus and capture.

#include <algorithm>
#include <cstring>

#include "platform/gdi/GdiObject.h"
#include "platform/win/ControlText.h"
#include "platform/win/Window.h"
#include "platform/win/WindowSystem.h"

namespace platform {

namespace {
// Created on first use by WinState(). FindWindow and LiveWindowCount test it directly, so a lookup
// before then finds nothing and creates nothing.
std::unique_ptr<WindowSystemState> gState;
// Held outside gState, so the screen stays attached when ResetWindowSystem replaces the state. It
// may be null; sizing code then falls back to 1280x1024.
Screen* gScreen = nullptr;

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Returns the live list, not a copy, with the front-most window first. A window without a parent,
// or whose parent record is gone, uses the top-level list.
std::vector<HWND>& SiblingList(WindowRecord& w) {
  if (w.parent) {
    if (WindowRecord* p = FindWindow(w.parent)) return p->children;
  }
  return WinState().topLevels;
}

void Unlink(WindowRecord& w) {
  auto& list = SiblingList(w);
  list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
}

// Owned windows stay in front of their owner.
void RaiseOwned(HWND owner) {
  auto& tops = WinState().topLevels;
  // Collected before anything moves, because the loop below reorders the very list being searched.
  std::vector<HWND> owned;
  for (HWND h : tops)
    if (FindWindow(h) && FindWindow(h)->owner == owner) owned.push_back(h);
  // Going from the back keeps the owned windows' own order. With [W, A, B] and both owned by W, B
  // moves first to give [B, W, A], then A to give [A, B, W].
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
    tops.erase(std::remove(tops.begin(), tops.end(), *it), tops.end());
    tops.insert(tops.begin(), *it);
  }
  for (HWND h : owned) RaiseOwned(h);
}

// Brings a window (and the windows it owns) to the front; what came up from under others repaints.
// Returns whether the order changed.
bool Raise(WindowRecord& w) {
  auto& list = SiblingList(w);
  // Copied before the change, so the two orders can be compared below.
  std::vector<HWND> before = list;
  list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
  list.insert(list.begin(), w.handle);
  if (!w.parent) RaiseOwned(w.handle);
  std::vector<HWND>& after = SiblingList(w);
  if (before == after) return false;
  for (std::size_t i = 0; i < after.size(); ++i) {
    auto old = std::find(before.begin(), before.end(), after[i]);
    // Only windows nearer the front than before repaint. Raising C in [A, B, C] gives [C, A, B]: C
    // went from 2 to 0 and is invalidated, while A and B went back one place and are skipped.
    if (old == before.end() || static_cast<std::size_t>(old - before.begin()) <= i) continue;
    WindowRecord* up = FindWindow(after[i]);
    if (up && IsShownOnScreen(*up)) InvalidateScreenRect(ScreenRect(*up));
  }
  return true;
}

// While the leaving window's record can still be found, its owner is preferred if visible, enabled
// and not being destroyed. Otherwise the front-most top-level window that passes the same tests is
// chosen, or 0 if there is none.
HWND NextToActivate(HWND leaving) {
  WindowRecord* w = FindWindow(leaving);
  if (w && w->owner) {
    WindowRecord* o = FindWindow(w->owner);
    if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && !o->destroying) return o->handle;
  }
  for (HWND h : WinState().topLevels) {
    if (h == leaving) continue;
    WindowRecord* t = FindWindow(h);
    if (t && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) && !t->destroying) return h;
  }
  return 0;
}

void MarkFrame(HWND hwnd) {
  if (WindowRecord* w = FindWindow(hwnd)) w->frameDirty = true;
}

void DestroyRecord(HWND hwnd);

}  // namespace

// The reference is good only until ResetWindowSystem, which puts a new state object in place of
// this one.
WindowSystemState& WinState() {
  if (!gState) gState = std::make_unique<WindowSystemState>();
  return *gState;
}

// Kept apart from gState so that a reset empties it but never replaces it. Its mutex guards the
// posted messages, the quit flag and the set of live handles.
PostQueue& Posts() {
  static PostQueue q;
  return q;
}

// The pointer is borrowed, and null detaches the screen. A newly attached screen holds nothing
// yet, so its whole area is marked for painting.
void SetScreen(Screen* screen) {
  gScreen = screen;
  if (screen) InvalidateScreenRect(RECT{0, 0, screen->Width(), screen->Height()});
}
Screen* GetScreen() { return gScreen; }

// Also finds a window whose destruction has begun, so callers that care must test destroying. The
// pointer dies with the record: after any SendMessage, whose handler may destroy the window, look
// the handle up again.
WindowRecord* FindWindow(HWND hwnd) {
  if (!hwnd || !gState) return nullptr;
  auto it = gState->windows.find(hwnd);
  return it == gState->windows.end() ? nullptr : &it->second;
}

TWindow* WindowObject(HWND hwnd) {
  WindowRecord* w = FindWindow(hwnd);
  return w ? w->object : nullptr;
}

bool IsTopLevel(const WindowRecord& w) { return w.parent == 0; }

// Works inward from the window's own top-left corner: frame, caption, menu bar, then scroll bars.
// A 200x100 window with a frame of 4, a caption of 18 and no menu or scroll bars gives {4, 22,
// 196, 96}.
RECT ClientInWindow(const WindowRecord& w) {
  int width = w.rect.right - w.rect.left;
  int height = w.rect.bottom - w.rect.top;
  int b = FrameWidth(w.style, w.exStyle);
  int top = b + CaptionHeight(w.style, w.exStyle);
  if (w.menu && !(w.style & WS_CHILD) && WinState().menuBar) top += WinState().menuBar->Height(w.handle, w.menu, width);
  RECT r{b, top, width - b, height - b};
  if (w.style & WS_VSCROLL) r.right -= kScrollBar;
  if (w.style & WS_HSCROLL) r.bottom -= kScrollBar;
  // A window too small for its frame gets an empty client area rather than an inverted one.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// A child's rect is relative to its parent's client area, so this and ClientScreenRect call each
// other up to the top level. With the parent's client area at (104, 122), a child at (10, 5) lands
// at (114, 127).
RECT ScreenRect(const WindowRecord& w) {
  if (!w.parent) return w.rect;
  WindowRecord* p = FindWindow(w.parent);
  if (!p) return w.rect;
  RECT pc = ClientScreenRect(*p);
  return Offset(w.rect, pc.left, pc.top);
}

RECT ClientScreenRect(const WindowRecord& w) {
  RECT s = ScreenRect(w);
  RECT c = ClientInWindow(w);
  return Offset(c, s.left, s.top);
}

// The window and its whole parent chain must be visible and not being destroyed. Ownership plays
// no part: a pop-up can be on screen while its owner is hidden.
bool IsShownOnScreen(const WindowRecord& w) {
  const WindowRecord* cur = &w;
  while (cur) {
    if (!(cur->style & WS_VISIBLE) || cur->destroying) return false;
    if (!cur->parent) return true;
    cur = FindWindow(cur->parent);
  }
  return false;
}

// Follows parents, not owners, so an owned pop-up is its own top level. An unknown handle, or a
// break in the chain, gives 0.
HWND TopLevelOf(HWND hwnd) {
  WindowRecord* w = FindWindow(hwnd);
  while (w && w->parent) w = FindWindow(w->parent);
  return w ? w->handle : 0;
}

int LiveWindowCount() { return gState ? static_cast<int>(gState->windows.size()) : 0; }

// Builds the record, links it into the tree, then sends WM_CREATE and WM_SIZE and shows it if its
// style asks for that. Returns 0 when the named parent doesn't exist or when a handler destroys
// the window along the way.
HWND CreateWindowRecord(const CreateParams& p) {
  auto& st = WinState();
  bool child = (p.style & WS_CHILD) != 0;
  if (child && !FindWindow(p.parent)) return 0;
  if (!child && p.parent && !FindWindow(p.parent)) return 0;
  WindowRecord rec;
  rec.handle = st.nextHandle++;
  rec.object = p.object;
  rec.style = p.style;
  rec.exStyle = p.exStyle;
  rec.id = p.id;
  rec.text = p.text ? p.text : "";
  rec.className = p.className ? p.className : "";
  rec.classStyle = p.classStyle;
  rec.background = ReportSystemColorBrush(p.background, "window class background") ? 0 : p.background;
  rec.menu = p.menu;
  int x = p.x, y = p.y, w = p.w, h = p.h;
  int sw = gScreen ? gScreen->Width() : 1280, sh = gScreen ? gScreen->Height() : 1024;
  // A default x also replaces y, and a default width also replaces the height. On a 1280x1024
  // screen, a top-level window with both defaults is 853x682 at (40, 40).
  if (x == CW_USEDEFAULT) x = child ? 0 : 40, y = child ? 0 : 40;
  if (w == CW_USEDEFAULT) w = child ? 0 : sw * 2 / 3, h = child ? 0 : sh * 2 / 3;
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  rec.rect = RECT{x, y, x + w, y + h};
  // A pop-up made with a child as its parent is owned by that child's top-level window, so it
  // keeps in front of the frame the child stands in.
  if (child)
    rec.parent = p.parent;
  else
    rec.owner = TopLevelOf(p.parent);
  HWND hwnd = rec.handle;
  st.windows.emplace(hwnd, std::move(rec));
  {
    // The live set mirrors the handles in the window map, but is reached under the queue's mutex
    // instead of through the tree.
    std::lock_guard<std::mutex> lock(Posts().mutex);
    Posts().live.insert(hwnd);
  }
  WindowRecord& r = st.windows[hwnd];
  if (child) {
    FindWindow(p.parent)->children.push_back(hwnd);  // new children go to the bottom: tab order
  } else {
    st.topLevels.insert(st.topLevels.begin(), hwnd);
    RaiseOwned(hwnd);
  }
  // The update region is in client coordinates, so the client area is shifted back to the origin.
  // Together with the two flags, this makes the first paint cover background, contents and frame.
  r.update = Region(ClientInWindow(r));
  r.update.Offset(-ClientInWindow(r).left, -ClientInWindow(r).top);
  r.erase = true;
  r.frameDirty = true;
  // Set before WM_CREATE, so the object's handler can already use its own handle.
  if (p.object) p.object->HWindow = hwnd;
  SendMessage(hwnd, WM_CREATE, 0, 0);
  if (!FindWindow(hwnd)) return 0;
  RECT c = ClientInWindow(*FindWindow(hwnd));
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
  if (!FindWindow(hwnd)) return 0;
  WindowRecord& after = *FindWindow(hwnd);
  if (after.style & WS_VISIBLE) {
    // The bit is cleared so that ShowWindow sees a hidden window becoming visible. If it stayed
    // set, ShowWindow would skip WM_SHOWWINDOW and the first invalidation.
    after.style &= ~WS_VISIBLE;
    ShowWindow(hwnd, SW_SHOW);
  }
  return FindWindow(hwnd) ? hwnd : 0;
}

namespace {

// WM_DESTROY reaches a window before the windows below it, and WM_NCDESTROY after them. Handlers
// run in between, so the record is looked up again after each such step.
void DestroyRecord(HWND hwnd) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w || w->destroying) return;
  auto& st = WinState();
  // Both values must be read before destroying is set, since IsShownOnScreen answers false from
  // then on.
  RECT screenArea = ScreenRect(*w);
  bool wasShown = IsShownOnScreen(*w);
  // Stops a second entry when a handler calls for the destruction of the same window again.
  w->destroying = true;
  if (TWindow* obj = w->object) obj->ReceiveMessage(WM_DESTROY, 0, 0);
  // Owned popups and children go with it, the deepest first.
  std::vector<HWND> owned;
  for (HWND h : st.topLevels)
    if (FindWindow(h) && FindWindow(h)->owner == hwnd) owned.push_back(h);
  for (HWND h : owned) DestroyRecord(h);
  w = FindWindow(hwnd);
  if (!w) return;
  // A copy, because each destroyed child removes itself from the original list.
  std::vector<HWND> kids = w->children;
  for (HWND h : kids) DestroyRecord(h);
  w = FindWindow(hwnd);
  if (!w) return;
  // Capture and focus are dropped silently here: no WM_CAPTURECHANGED or WM_KILLFOCUS goes to the
  // dying window.
  if (st.capture && (st.capture == hwnd || !FindWindow(st.capture))) st.capture = 0;
  if (st.drag.hwnd == hwnd) st.drag = FrameDrag{};
  if (st.caretOwner == hwnd) DestroyCaret();
  bool hadFocus = st.focus == hwnd;
  bool wasActive = st.active == hwnd;
  if (hadFocus) st.focus = 0;
  st.timers.erase(std::remove_if(st.timers.begin(), st.timers.end(), [&](const TimerRecord& t) { return t.hwnd == hwnd; }),
                  st.timers.end());
  // Kept in a local, because the record is erased before WindowDestroyed is called at the end.
  TWindow* obj = w->object;
  if (obj) obj->ReceiveMessage(WM_NCDESTROY, 0, 0);
  w = FindWindow(hwnd);
  if (!w) return;
  // Must come before the erase: the record's parent field tells which list holds the handle.
  Unlink(*w);
  st.windows.erase(hwnd);
  {
    std::lock_guard<std::mutex> lock(Posts().mutex);
    Posts().live.erase(hwnd);
  }
  // A successor is picked only once the window has left the tree, so the search can't return it.
  if (wasActive) {
    st.active = 0;
    HWND next = NextToActivate(hwnd);
    if (next) SetActiveWindow(next);
  }
  if (wasShown) InvalidateScreenRect(screenArea);
  if (obj) obj->WindowDestroyed();
}

}  // namespace

// Order matters: waiting senders are answered and windows destroyed while the old state still
// stands, since their handlers use it. Undelivered messages and fonts are released next, and only
// then does a new state replace the old one.
void ResetWindowSystem() {
  AnswerPendingSends();
  if (gState) {
    std::vector<HWND> tops = gState->topLevels;
    // A window that has already gone along with its owner is still in this copy; DestroyRecord
    // ignores its handle.
    for (HWND h : tops) DestroyRecord(h);
  }
  {
    auto& q = Posts();
    std::deque<QueuedMessage> dropped;
    {
      std::lock_guard<std::mutex> lock(q.mutex);
      // Swapped out under the lock and released after it, so the freeBlock callbacks don't run
      // with the mutex held.
      dropped.swap(q.posted);
      q.live.clear();
      q.quit = false;
      q.quitCode = 0;
    }
    for (auto& m : dropped)
      if (m.freeBlock) m.freeBlock(m.msg.lParam);
  }
  if (gState)
    for (auto& m : gState->input)
      if (m.freeBlock) m.freeBlock(m.msg.lParam);
  // The fonts it made go with it, so a reset leaves no GDI object behind.
  if (gState)
    for (HFONT f : gState->captionFont)
      if (f) DeleteObject(f);
  ReleaseDialogFonts();
  // The menu handler and the exception handler are installed from outside, so they are carried
  // over into the new state.
  MenuBarHandler* menus = gState ? gState->menuBar : nullptr;
  auto handler = gState ? gState->unhandledException : nullptr;
  gState = std::make_unique<WindowSystemState>();
  gState->menuBar = menus;
  gState->unhandledException = handler;
}

void SetMenuBarHandler(MenuBarHandler* handler) { WinState().menuBar = handler; }

}  // namespace platform

using namespace platform;

// Turns false as soon as destruction starts, although the record can still be found until the end.
BOOL IsWindow(HWND hwnd) { return FindWindow(hwnd) && !FindWindow(hwnd)->destroying ? TRUE : FALSE; }

BOOL IsWindowVisible(HWND hwnd) {
  WindowRecord* w = FindWindow(hwnd);
  return w && IsShownOnScreen(*w) ? TRUE : FALSE;
}

// Looks at the window's own flag only; a disabled parent doesn't count.
BOOL IsWindowEnabled(HWND hwnd) {
  WindowRecord* w = FindWindow(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Returns whether the window was disabled before, not whether the call succeeded. Asking for the
// state it already has sends no message.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable) {
    if (!wasDisabled) return wasDisabled;
    w->style &= ~WS_DISABLED;
  } else {
    if (wasDisabled) return wasDisabled;
    w->style |= WS_DISABLED;
    auto& st = WinState();
    // A disabled window may keep neither focus nor capture, and that includes its descendants. The
    // style is changed first, so handlers of the resulting messages already see it disabled.
    if (st.focus && (st.focus == hwnd || IsChild(hwnd, st.focus))) SetFocus(0);
    if (st.capture && (st.capture == hwnd || IsChild(hwnd, st.capture))) ReleaseCapture();
  }
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// Returns whether the window's own visible bit was set before the call. A window that a handler
// destroys midway ends the call early with that same answer.
BOOL ShowWindow(HWND hwnd, int cmd) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return FALSE;
  auto& st = WinState();
  BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  if (cmd == SW_HIDE) {
    if (!wasVisible) return FALSE;
    // Read while the window is still visible; once the bit is cleared there would be no telling
    // whether the area needs repainting.
    RECT area = ScreenRect(*w);
    bool shown = IsShownOnScreen(*w);
    SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
    w = FindWindow(hwnd);
    if (!w) return wasVisible;
    w->style &= ~WS_VISIBLE;
    if (st.focus && (st.focus == hwnd || IsChild(hwnd, st.focus))) st.focus = 0;
    if (st.capture && (st.capture == hwnd || IsChild(hwnd, st.capture))) st.capture = 0;
    if (shown) InvalidateScreenRect(area);
    if (st.active == hwnd) {
      st.active = 0;
      HWND next = NextToActivate(hwnd);
      if (next) SetActiveWindow(next);
    }
    return wasVisible;
  }
  if (cmd == SW_SHOWMAXIMIZED && !w->parent) {
    int sw = GetScreen() ? GetScreen()->Width() : 1280, sh = GetScreen() ? GetScreen()->Height() : 1024;
    int b = FrameWidth(w->style, w->exStyle);
    // The frame is pushed just past the screen edges. With a frame of 4 on a 1280x1024 screen the
    // rect is {-4, -4, 1284, 1028}.
    RECT full{-b, -b, sw + b, sh + b};
    if (!(w->rect == full)) {
      RECT old = w->rect;
      bool shown = IsShownOnScreen(*w);
      w->rect = full;
      w->style |= WS_MAXIMIZE;
      if (shown) InvalidateScreenRect(old);
      RECT c = ClientInWindow(*w);
      SendMessage(hwnd, WM_SIZE, SIZE_MAXIMIZED,
                  MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
      w = FindWindow(hwnd);
      if (!w) return wasVisible;
    }
  }
  if (!wasVisible) {
    // The handler runs while the window is still hidden, so it can prepare the contents before
    // anything is painted.
    SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
    w = FindWindow(hwnd);
    if (!w) return wasVisible;
    w->style |= WS_VISIBLE;
    if (IsShownOnScreen(*w)) InvalidateScreenRect(ScreenRect(*w));
  }
  // These three commands show a window without activating it. For the others, a top-level window
  // that isn't disabled is activated, which also raises it, even if it was visible already.
  bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE;
  if (!w->parent && activate && !(w->style & WS_DISABLED)) SetActiveWindow(hwnd);
  return wasVisible;
}

BOOL DestroyWindow(HWND hwnd) {
  if (!FindWindow(hwnd) || FindWindow(hwnd)->destroying) return FALSE;
  DestroyRecord(hwnd);
  return TRUE;
}

// For a pop-up this is the owner, so the result isn't necessarily a window whose client area
// contains this one.
HWND GetParent(HWND hwnd) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return 0;
  return w->parent ? w->parent : w->owner;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return 0;
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  // Siblings are listed front to back: next means one further behind, previous one further in
  // front. Either end of the list gives 0.
  auto& list = SiblingList(*w);
  auto it = std::find(list.begin(), list.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return list.empty() ? 0 : list.front();
    case GW_HWNDLAST: return list.empty() ? 0 : list.back();
    case GW_HWNDNEXT: return (it == list.end() || it + 1 == list.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == list.begin() || it == list.end()) ? 0 : *(it - 1);
    default: return 0;
  }
}

// True at any depth below the parent. A window isn't its own child, and owned pop-ups don't count.
BOOL IsChild(HWND parent, HWND hwnd) {
  WindowRecord* w = FindWindow(hwnd);
  while (w && w->parent) {
    if (w->parent == parent) return TRUE;
    w = FindWindow(w->parent);
  }
  return FALSE;
}

// Searches direct children only. If several share an id, the one nearest the front wins.
HWND GetDlgItem(HWND parent, int id) {
  WindowRecord* p = FindWindow(parent);
  if (!p) return 0;
  for (HWND h : p->children)
    if (FindWindow(h) && static_cast<int>(FindWindow(h)->id) == id) return h;
  return 0;
}

int GetDlgCtrlID(HWND hwnd) {
  WindowRecord* w = FindWindow(hwnd);
  return w ? static_cast<int>(w->id) : 0;
}

HWND GetTopWindow(HWND parent) {
  if (!parent) return WinState().topLevels.empty() ? 0 : WinState().topLevels.front();
  return GetWindow(parent, GW_CHILD);
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWL_ID: return static_cast<LONG_PTR>(w->id);
    default: return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtr(hwnd, index);
  switch (index) {
    case GWL_STYLE: {
      // The visible bit can't be changed here; it keeps its old value whatever the caller passes.
      // Showing and hiding belong to ShowWindow, which also sends the message and repaints.
      DWORD keepVisible = w->style & WS_VISIBLE;
      w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | keepVisible;
      w->frameDirty = true;
      break;
    }
    case GWL_EXSTYLE: w->exStyle = static_cast<DWORD>(value); w->frameDirty = true; break;
    case GWL_ID: w->id = static_cast<UINT>(value); break;
    default: break;
  }
  return old;
}

BOOL GetWindowRect(HWND hwnd, RECT* out) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w || !out) return FALSE;
  *out = ScreenRect(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* out) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w || !out) return FALSE;
  RECT c = ClientInWindow(*w);
  *out = RECT{0, 0, c.right - c.left, c.bottom - c.top};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* p) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w || !p) return FALSE;
  RECT c = ClientScreenRect(*w);
  p->x += c.left;
  p->y += c.top;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* p) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w || !p) return FALSE;
  RECT c = ClientScreenRect(*w);
  p->x -= c.left;
  p->y -= c.top;
  return TRUE;
}

// One shift serves all the points: the source's client origin minus the target's, with handle 0
// meaning the screen. From (100, 50) to (30, 20) the shift is (70, 30). It is also returned, each
// part cut to 16 bits.
int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
  POINT o{0, 0};
  if (from) ClientToScreen(from, &o);
  if (to) ScreenToClient(to, &o);
  for (UINT i = 0; i < count; ++i) {
    pts[i].x += o.x;
    pts[i].y += o.y;
  }
  return MAKELONG(static_cast<WORD>(o.x), static_cast<WORD>(o.y));
}

BOOL MoveWindow(HWND hwnd, int x, int y, int w, int h, BOOL repaint) {
  return SetWindowPos(hwnd, 0, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Applies place and z-order first, then hides, invalidates, and shows or activates; WM_MOVE and
// WM_SIZE come last. Handlers may destroy the window at several points, which still counts as
// success.
BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return FALSE;
  RECT old = w->rect;
  RECT oldScreen = ScreenRect(*w);
  bool wasShown = IsShownOnScreen(*w);
  RECT r = w->rect;
  if (!(flags & SWP_NOMOVE)) {
    int width = r.right - r.left, height = r.bottom - r.top;
    r = RECT{x, y, x + width, y + height};
  }
  // Negative sizes become 0. The new edges are measured from r, so a move in the same call is
  // already included.
  if (!(flags & SWP_NOSIZE)) r.right = r.left + std::max(cx, 0), r.bottom = r.top + std::max(cy, 0);
  bool moved = r.left != old.left || r.top != old.top;
  bool sized = (r.right - r.left) != (old.right - old.left) || (r.bottom - r.top) != (old.bottom - old.top);
  w->rect = r;
  bool zChanged = false;
  if (!(flags & SWP_NOZORDER)) {
    auto& list = SiblingList(*w);
    std::vector<HWND> before = list;
    // There is no separate topmost layer: all three values simply raise the window.
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
      Raise(*w);
    } else if (after == HWND_BOTTOM) {
      list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
      list.push_back(hwnd);
    } else if (after != hwnd && std::find(list.begin(), list.end(), after) != list.end()) {
      // Puts the window directly behind the given one: moving A after B in [A, B, C] gives [B, A,
      // C]. A handle that isn't a sibling leaves the order alone.
      list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
      list.insert(std::find(list.begin(), list.end(), after) + 1, hwnd);
    }
    zChanged = before != SiblingList(*w);
  }
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  w = FindWindow(hwnd);
  if (!w) return TRUE;
  if (moved || sized || zChanged) {
    // Both places need painting: the old one to show what was covered, the new one to show the
    // window.
    if (wasShown) InvalidateScreenRect(oldScreen);
    if (IsShownOnScreen(*w)) InvalidateScreenRect(ScreenRect(*w));
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  else if (!(flags & SWP_NOACTIVATE) && !w->parent && (w->style & WS_VISIBLE)) SetActiveWindow(hwnd);
  if (!FindWindow(hwnd)) return TRUE;
  if (moved) {
    RECT c = ClientInWindow(*FindWindow(hwnd));
    // Reports where the client area starts, not the window's corner; for a child this is relative
    // to the parent's client area.
    SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(r.left + c.left), static_cast<WORD>(r.top + c.top)));
  }
  if (sized && FindWindow(hwnd)) {
    // A window given another size no longer counts as maximized.
    FindWindow(hwnd)->style &= ~WS_MAXIMIZE;
    RECT c = ClientInWindow(*FindWindow(hwnd));
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
  }
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Looks one level down, front to back, and counts disabled children too. Right and bottom edges
// lie outside. A point on no child gives the parent if it is in the client area, otherwise 0.
HWND ChildWindowFromPoint(HWND parent, POINT client) {
  WindowRecord* p = FindWindow(parent);
  if (!p) return 0;
  for (HWND h : p->children) {
    WindowRecord* c = FindWindow(h);
    if (c && (c->style & WS_VISIBLE) && client.x >= c->rect.left && client.x < c->rect.right &&
        client.y >= c->rect.top && client.y < c->rect.bottom)
      return h;
  }
  RECT cr;
  GetClientRect(parent, &cr);
  return (client.x >= 0 && client.y >= 0 && client.x < cr.right && client.y < cr.bottom) ? parent : 0;
}

HWND WindowFromPoint(POINT s) {
  for (HWND h : WinState().topLevels) {
    WindowRecord* w = FindWindow(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r = w->rect;
    if (s.x < r.left || s.x >= r.right || s.y < r.top || s.y >= r.bottom) continue;
    HWND cur = h;
    // Goes down a level at a time until no child is hit. A point on the frame gives 0 from
    // ChildWindowFromPoint and so stays with the current window.
    for (;;) {
      POINT c = s;
      ScreenToClient(cur, &c);
      HWND next = ChildWindowFromPoint(cur, c);
      if (!next || next == cur) break;
      cur = next;
    }
    return cur;
  }
  return 0;
}

BOOL SetWindowText(HWND hwnd, const char* text) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return FALSE;
  // The text travels as a message so that the window's own handler can take it; null is sent as an
  // empty string.
  SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  return TRUE;
}

int GetWindowText(HWND hwnd, char* out, int size) {
  if (!out || size <= 0) return 0;
  // Leaves the caller with an empty string if the window doesn't exist.
  out[0] = 0;
  if (!FindWindow(hwnd)) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(out)));
}

int GetWindowTextLength(HWND hwnd) {
  if (!FindWindow(hwnd)) return 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetActiveWindow() { return WinState().active; }
HWND GetForegroundWindow() { return WinState().active; }
// SetActiveWindow returns the previously active window, which is 0 when none was. The second test
// tells that case from a refusal.
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) || GetActiveWindow() == hwnd; }

// A child's handle stands for its top-level window. Raising happens even when that window is
// active already; the messages go out only on a change.
HWND SetActiveWindow(HWND hwnd) {
  auto& st = WinState();
  hwnd = TopLevelOf(hwnd);
  WindowRecord* w = FindWindow(hwnd);
  if (!w || w->destroying) return 0;
  HWND old = st.active;
  Raise(*w);
  if (old == hwnd) return old;
  st.active = hwnd;
  if (FindWindow(old)) {
    MarkFrame(old);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(hwnd));
  }
  // The old window's handler may have destroyed the new one or activated another; announcing this
  // activation would then be wrong.
  if (!FindWindow(hwnd) || st.active != hwnd) return old;
  MarkFrame(hwnd);
  SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, static_cast<LPARAM>(old));
  return old;
}

HWND GetFocus() { return WinState().focus; }

HWND SetFocus(HWND hwnd) {
  auto& st = WinState();
  HWND old = st.focus;
  if (hwnd) {
    WindowRecord* w = FindWindow(hwnd);
    if (!w || w->destroying || (w->style & WS_DISABLED)) return 0;
    if (old == hwnd) return old;
    HWND top = TopLevelOf(hwnd);
    // Focus must lie in the active window, so the top level is activated first. A WM_ACTIVATE
    // handler may already have set this very focus, and then nothing is left to do.
    if (st.active != top) {
      SetActiveWindow(top);
      if (st.focus == hwnd) return old;
    }
  } else if (!old) {
    return 0;
  }
  // Read again because activation can have moved the focus since the first read.
  old = st.focus;
  st.focus = hwnd;
  if (FindWindow(old)) SendMessage(old, WM_KILLFOCUS, static_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have moved the focus elsewhere or destroyed the window, so both
  // are checked before it is told.
  if (hwnd && st.focus == hwnd && FindWindow(hwnd)) SendMessage(hwnd, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
  return old;
}

HWND GetCapture() { return WinState().capture; }

// An unknown handle leaves the capture as it was. The former holder is told only if it is a
// different, existing window.
HWND SetCapture(HWND hwnd) {
  auto& st = WinState();
  HWND old = st.capture;
  if (!FindWindow(hwnd)) return old;
  st.capture = hwnd;
  if (old && old != hwnd && FindWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  auto& st = WinState();
  HWND old = st.capture;
  // Cleared before the message, so a handler that asks GetCapture gets 0.
  st.capture = 0;
  if (old && FindWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

short GetKeyState(int vk) {
  auto& st = WinState();
  if (vk < 0 || vk > 255) return 0;
  bool down = st.keyDown[vk];
  // Mouse buttons, Shift and Control are read from the mouse and modifier flags, overriding the
  // key table.
  if (vk == VK_LBUTTON) down = st.buttons & MK_LBUTTON;
  if (vk == VK_RBUTTON) down = st.buttons & MK_RBUTTON;
  if (vk == VK_SHIFT) down = st.keyMods & MK_SHIFT;
  if (vk == VK_CONTROL) down = st.keyMods & MK_CONTROL;
  // Sets the top bit of the short, so a held key reads as a negative number.
  return down ? static_cast<short>(0x8000) : 0;
}

BOOL GetCursorPos(POINT* out) {
  if (!out) return FALSE;
  *out = WinState().mouse;
  return TRUE;
}

HCURSOR LoadCursor(HANDLE, std::uintptr_t id) { return static_cast<HCURSOR>(id); }
HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = WinState().cursor;
  WinState().cursor = cursor;
  // The screen is told only about a change. A null cursor is shown as the arrow, although
  // GetCursor goes on returning null.
  if (GetScreen() && old != cursor) GetScreen()->ShowCursorShape(cursor ? cursor : IDC_ARROW);
  return old;
}
HCURSOR GetCursor() { return WinState().cursor; }

BOOL MessageBeep(UINT) { return TRUE; }
