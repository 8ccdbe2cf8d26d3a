// Painting: update regions, WM_PAINT and WM_ERASEBKGND, paint and window DCs clipped to what each
// window shows, scrolling a window's pixels, and the desktop behind the windows.

#include <algorithm>

#include "platform/gdi/Dc.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/win/Window.h"
#include "platform/win/WindowSystem.h"

namespace platform {

namespace {

constexpr Pixel kDesktop = 0x008080;  // teal

// Without a screen the rectangle is empty, so a region clipped to it comes out empty too.
RECT ScreenBounds() {
  Screen* s = GetScreen();
  return s ? RECT{0, 0, s->Width(), s->Height()} : RECT{0, 0, 0, 0};
}

// A window's client-area region, in client coordinates, gets added to its update region; a window
// that does not clip its children paints over them, so they are asked to paint again too.
void AddUpdate(WindowRecord& w, const Region& clientRgn, bool erase) {
  if (clientRgn.IsEmpty()) return;
  w.update.Union(clientRgn);
  if (erase) w.erase = true;
  if (w.style & WS_CLIPCHILDREN) return;
  for (HWND h : w.children) {
    WindowRecord* c = FindWindow(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    // The child's rect is in the parent's client coordinates, the same as clientRgn. With a child
    // at left 10, top 20, the area {0,0,50,50} is cut to {10,20,50,50} and then shifted to
    // {0,0,40,30}, measured from the child's own corner.
    Region part = clientRgn;
    part.Intersect(c->rect);
    if (part.IsEmpty()) continue;
    RECT cc = ClientInWindow(*c);
    part.Offset(-c->rect.left, -c->rect.top);
    // If cutting the area to the client rectangle changes it, some of it lay on the child's frame,
    // so the frame must be drawn again as well.
    if (!part.SameAs([&] { Region in = part; in.Intersect(cc); return in; }())) c->frameDirty = true;
    part.Intersect(cc);
    part.Offset(-cc.left, -cc.top);
    // Children get erase set to true whatever the caller asked for, because the parent's painting
    // goes over their background. An area that touched just the frame is empty by now and returns
    // at once.
    AddUpdate(*c, part, true);
  }
}

// Marks what a window and its descendants show inside a screen area as needing paint; nothing is
// drawn here. Stopping when the window itself shows nothing loses no child, since children are
// clipped to their parent's client area and the whole-window region does not have them cut out.
void ExposeTree(HWND hwnd, const Region& screenRgn) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w || !(w->style & WS_VISIBLE) || w->destroying) return;
  Region whole = VisibleRegion(*w, false);
  whole.Intersect(screenRgn);
  if (whole.IsEmpty()) return;
  RECT cs = ClientScreenRect(*w);
  Region client = VisibleRegion(*w, true);
  client.Intersect(screenRgn);
  Region frame = whole;
  frame.Subtract(cs);
  if (!frame.IsEmpty()) w->frameDirty = true;
  if (!client.IsEmpty()) {
    client.Offset(-cs.left, -cs.top);
    // The region goes straight into the record, not through AddUpdate, because the loop below
    // visits the children with their own visible regions.
    w->update.Union(client);
    w->erase = true;
  }
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) ExposeTree(c, screenRgn);
}

// One shared pixel that backs DCs made while there is no screen, so callers still have a surface
// to draw on.
std::shared_ptr<Surface>& FallbackSurface() {
  static std::shared_ptr<Surface> s = std::make_shared<Surface>(1, 1);
  return s;
}

HDC GetDCHook(HWND hwnd) { return GetDC(hwnd); }
HDC GetWindowDCHook(HWND hwnd) { return GetWindowDC(hwnd); }
int ReleaseDCHook(HWND hwnd, HDC hdc) { return ReleaseDC(hwnd, hdc); }

// The constructor runs during static initialisation, so the hooks are registered without a call
// from the program. InstallWindowDcHooks passes the same three functions when called explicitly.
struct HookInstaller {
  HookInstaller() { SetWindowDcHooks(WindowDcHooks{&GetDCHook, &GetWindowDCHook, &ReleaseDCHook}); }
};
HookInstaller gHooks;

}  // namespace

void InstallWindowDcHooks() { SetWindowDcHooks(WindowDcHooks{&GetDCHook, &GetWindowDCHook, &ReleaseDCHook}); }

// The result is in screen coordinates. It starts as the window's rectangle, is cut to each
// ancestor's client area, and loses what lies in front. A top-level window at {0,0,100,100} with
// {50,0,150,100} ahead of it in the list keeps {0,0,50,100}.
Region VisibleRegion(const WindowRecord& w, bool clientOnly) {
  if (!IsShownOnScreen(w)) return Region();
  Region reg(clientOnly ? ClientScreenRect(w) : ScreenRect(w));
  const WindowRecord* cur = &w;
  while (cur && cur->parent) {
    WindowRecord* p = FindWindow(cur->parent);
    if (!p) return Region();
    reg.Intersect(ClientScreenRect(*p));
    if (cur->style & WS_CLIPSIBLINGS) {
      // The list runs from front to back: siblings before this window cover it, and the walk stops
      // at the window itself.
      for (HWND h : p->children) {
        if (h == cur->handle) break;
        WindowRecord* s = FindWindow(h);
        if (s && (s->style & WS_VISIBLE)) reg.Subtract(ScreenRect(*s));
      }
    }
    cur = p;
  }
  if (!cur) return Region();
  // Top-level windows in front are cut out whatever the WS_CLIPSIBLINGS style says.
  for (HWND h : WinState().topLevels) {
    if (h == cur->handle) break;
    WindowRecord* t = FindWindow(h);
    if (t && (t->style & WS_VISIBLE) && !t->destroying) reg.Subtract(t->rect);
  }
  if (clientOnly && (w.style & WS_CLIPCHILDREN)) {
    for (HWND h : w.children) {
      WindowRecord* c = FindWindow(h);
      if (c && (c->style & WS_VISIBLE)) reg.Subtract(ScreenRect(*c));
    }
  }
  reg.Intersect(ScreenBounds());
  return reg;
}

// Windows are just marked and paint later, while uncovered desktop is filled at once because no
// window will paint it.
void InvalidateScreenRect(const RECT& screenRect) {
  Region area(screenRect);
  area.Intersect(ScreenBounds());
  if (area.IsEmpty()) return;
  auto& st = WinState();
  std::vector<HWND> tops = st.topLevels;
  for (HWND h : tops) ExposeTree(h, area);
  // What no window covers shows the desktop.
  Screen* screen = GetScreen();
  if (!screen) return;
  Region desk = area;
  for (HWND h : st.topLevels) {
    WindowRecord* t = FindWindow(h);
    if (t && (t->style & WS_VISIBLE) && !t->destroying) desk.Subtract(t->rect);
  }
  for (const RECT& r : desk.Rects()) {
    screen->Pixels().Fill(r, kDesktop);
    screen->MarkChanged(r);
  }
}

// `clip` is in screen coordinates. A zero hwnd gives the whole screen; a nonzero handle with no
// record leaves the region empty. The region is worked out once, so a DC held while windows move
// keeps the old clipping.
HDC MakeWindowDC(HWND hwnd, bool clientOnly, const Region* clip) {
  WindowRecord* w = FindWindow(hwnd);
  Screen* screen = GetScreen();
  if (!screen) return CreateSurfaceDC(FallbackSurface(), POINT{0, 0}, nullptr, nullptr);
  POINT origin{0, 0};
  Region reg;
  if (!hwnd) {
    reg = Region(ScreenBounds());
  } else if (w) {
    RECT r = clientOnly ? ClientScreenRect(*w) : ScreenRect(*w);
    origin = POINT{r.left, r.top};
    reg = VisibleRegion(*w, clientOnly);
  }
  if (clip) reg.Intersect(*clip);
  Screen* target = screen;
  // A DC may outlive the screen it was made for, so the captured pointer is compared with the
  // current screen before it is used.
  return CreateSurfaceDC(screen->SharedSurface(), origin, &reg, [target](const RECT& r) {
    if (GetScreen() == target) target->MarkChanged(r);
  });
}

void FreeWindowDC(HDC hdc) { DeleteDC(hdc); }

}  // namespace platform

using namespace platform;

BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase) {
  if (!hwnd) {
    // 1 << 20 is just larger than a real screen; InvalidateScreenRect cuts it down to the actual
    // bounds.
    InvalidateScreenRect(r ? *r : RECT{0, 0, 1 << 20, 1 << 20});
    return TRUE;
  }
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return FALSE;
  RECT c;
  GetClientRect(hwnd, &c);
  Region rgn(c);
  if (r) rgn.Intersect(*r);
  AddUpdate(*w, rgn, erase != FALSE);
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return FALSE;
  if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
  auto obj = FindGdiObjectAs<RegionObject>(rgn, GdiKind::Region);
  if (!obj) return FALSE;
  RECT c;
  GetClientRect(hwnd, &c);
  // Cutting a copy to the client area leaves the caller's region object as it was.
  Region part = obj->region;
  part.Intersect(c);
  AddUpdate(*w, part, erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* r) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return FALSE;
  if (r)
    w->update.Subtract(*r);
  else
    w->update.Clear();
  if (w->update.IsEmpty()) w->erase = false;
  return TRUE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return FALSE;
  if (!rgn) return ValidateRect(hwnd, nullptr);
  auto obj = FindGdiObjectAs<RegionObject>(rgn, GdiKind::Region);
  if (obj) w->update.Subtract(obj->region);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL erase) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return FALSE;
  if (out) *out = w->update.Bounds();
  if (erase && w->erase && !w->update.IsEmpty()) {
    HDC dc = GetDC(hwnd);
    SendMessage(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
    // The erase handler may destroy the window, so the old record pointer must not be used after
    // SendMessage; the record is looked up again.
    if ((w = FindWindow(hwnd))) w->erase = false;
  }
  w = FindWindow(hwnd);
  return w && !w->update.IsEmpty() ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL) {
  WindowRecord* w = FindWindow(hwnd);
  auto obj = FindGdiObjectAs<RegionObject>(rgn, GdiKind::Region);
  if (!w || !obj) return ERROR;
  obj->region = w->update;
  return w->update.IsEmpty() ? NULLREGION : (w->update.Rects().size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

// Paints before returning, the frame first and then the client area. The record is looked up again
// in between because drawing the frame may have changed the window list.
BOOL UpdateWindow(HWND hwnd) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return FALSE;
  if (w->frameDirty && IsShownOnScreen(*w)) {
    w->frameDirty = false;
    DrawFrame(hwnd);
  }
  w = FindWindow(hwnd);
  if (w && !w->update.IsEmpty() && IsShownOnScreen(*w)) {
    MSG m;
    m.hwnd = hwnd;
    m.message = WM_PAINT;
    DispatchMessage(&m);
  }
  return TRUE;
}

// The order matters: invalidating comes before updating, so RDW_INVALIDATE with RDW_UPDATENOW
// paints the new area within the same call.
BOOL RedrawWindow(HWND hwnd, const RECT* r, HRGN rgn, UINT flags) {
  if (flags & RDW_INVALIDATE) {
    if (rgn)
      InvalidateRgn(hwnd, rgn, (flags & RDW_ERASE) ? TRUE : FALSE);
    else
      InvalidateRect(hwnd, r, (flags & RDW_ERASE) ? TRUE : FALSE);
  }
  if (flags & RDW_FRAME)
    if (WindowRecord* w = FindWindow(hwnd)) w->frameDirty = true;
  if (flags & RDW_VALIDATE) ValidateRect(hwnd, r);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(hwnd);
  return TRUE;
}

// Pair this with EndPaint, which frees the DC and shows the caret hidden here.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w || !ps) return 0;
  *ps = PAINTSTRUCT{};
  w->paintBegun = true;
  Region upd = w->update;
  bool erase = w->erase;
  // Cleared before the erase message goes out, so whatever a handler invalidates while painting
  // stays pending for the next WM_PAINT instead of being wiped afterwards.
  w->update.Clear();
  w->erase = false;
  RECT cs = ClientScreenRect(*w);
  Region clip = upd;
  clip.Offset(cs.left, cs.top);
  HideCaret(hwnd);
  HDC dc = MakeWindowDC(hwnd, true, &clip);
  ps->hdc = dc;
  ps->rcPaint = upd.Bounds();
  ps->fErase = TRUE;
  if (erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  if (WindowRecord* again = FindWindow(hwnd)) again->inPaint = true;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) FreeWindowDC(ps->hdc);
  if (WindowRecord* w = FindWindow(hwnd)) w->inPaint = false;
  ShowCaret(hwnd);
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  if (hwnd && !FindWindow(hwnd)) return 0;
  return MakeWindowDC(hwnd, true, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  if (hwnd && !FindWindow(hwnd)) return 0;
  return MakeWindowDC(hwnd, false, nullptr);
}

int ReleaseDC(HWND, HDC hdc) {
  if (!hdc) return 0;
  FreeWindowDC(hdc);
  return 1;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return FALSE;
  RECT c;
  GetClientRect(hwnd, &c);
  RECT area = scroll ? *scroll : c;
  RECT clipR = clip ? *clip : c;
  // The caret must be off the screen before the pixels move, or its image would be copied along
  // with them.
  HideCaret(hwnd);
  HDC dc = GetDC(hwnd);
  HRGN upd = CreateRectRgn(0, 0, 0, 0);
  ScrollDC(dc, dx, dy, &area, &clipR, upd, nullptr);
  ReleaseDC(hwnd, dc);
  // What was waiting to be painted moves with the pixels.
  if ((w = FindWindow(hwnd)) && !w->update.IsEmpty()) {
    // With dy = -10, a pending {0,50,100,60} becomes {0,40,100,50}. The old place is taken out
    // first, since its pixels have moved on.
    Region moved = w->update;
    moved.Intersect(area);
    w->update.Subtract(area);
    moved.Offset(dx, dy);
    moved.Intersect(clipR);
    w->update.Union(moved);
  }
  // Done after the pending region has moved; otherwise the freshly uncovered strip would be
  // shifted as well.
  InvalidateRgn(hwnd, upd, TRUE);
  DeleteObject(upd);
  ShowCaret(hwnd);
  return TRUE;
}
