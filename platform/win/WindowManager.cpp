// The window manager: frames, captions, close boxes and frame scroll bars drawn in the classic grey
// three-dimensional style; moving and sizing frames with the mouse; routing the desktop's mouse and
// keys to windows; and what a window does with a message nobody handled (DefWindowProc).

#include <algorithm>
#include <cstring>

#include "platform/gdi/Color.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Cp1252.h"
#include "platform/text/Text.h"
#include "platform/win/Application.h"
#include "platform/win/ControlStyles.h"
#include "platform/win/ListItems.h"
#include "platform/win/Window.h"
#include "platform/win/WindowSystem.h"

namespace platform {

namespace {

constexpr Pixel kFace = 0xC0C0C0;
constexpr Pixel kShadow = 0x808080;
constexpr Pixel kHighlight = 0xFFFFFF;
constexpr Pixel kDark = 0x000000;
constexpr Pixel kActiveCaption = 0x000080;
constexpr Pixel kInactiveCaption = 0x808080;
constexpr Pixel kTrack = 0xE0E0E0;
// A sizing corner reaches this many pixels along each edge, well past the frame's own thickness,
// so a corner is easy to catch with the mouse.
constexpr int kCornerGrip = 16;

RECT Inset(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }
// Right and bottom edges are excluded, so two rectangles that share an edge do not both claim a
// point on it.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// All its shapes end in Fill, so everything it paints is cut to the clip region and reported to
// the screen as changed. Coordinates are screen coordinates.
class FramePainter {
 public:
  FramePainter(Screen& s, Region clip) : screen_(s), clip_(std::move(clip)) {}
  void Fill(const RECT& r, Pixel p) {
    for (const RECT& c : clip_.Rects()) {
      RECT i = Region::IntersectRects(c, r);
      if (Region::RectEmpty(i)) continue;
      screen_.Pixels().Fill(i, p);
      screen_.MarkChanged(i);
    }
  }
  // The top and left lines stop one pixel short, which gives the top-right and bottom-left corners
  // to the bottomRight colour. On a 10 by 10 rectangle the top line covers x 0 to 8 and the right
  // line takes x 9.
  void Ring(const RECT& r, Pixel topLeft, Pixel bottomRight) {
    Fill(RECT{r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    Fill(RECT{r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    Fill(RECT{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    Fill(RECT{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
  }
  // A raised (or pressed) button face.
  void Button(const RECT& r, bool pressed) {
    Fill(r, kFace);
    if (pressed) {
      Ring(r, kDark, kHighlight);
      Ring(Inset(r, 1), kShadow, kFace);
    } else {
      Ring(r, kFace, kDark);
      Ring(Inset(r, 1), kHighlight, kShadow);
    }
  }
  void Dot(int x, int y, Pixel p) { Fill(RECT{x, y, x + 1, y + 1}, p); }

 private:
  Screen& screen_;
  Region clip_;
};

// The caption height counts one row below the coloured bar, and the -1 leaves it out: a height of
// 19 gives a bar of 18. DrawFrame paints that row in the face colour.
RECT CaptionRect(const WindowRecord& w) {
  RECT r = ScreenRect(w);
  int b = FrameWidth(w.style, w.exStyle);
  int cap = CaptionHeight(w.style, w.exStyle);
  return RECT{r.left + b, r.top + b, r.right - b, r.top + b + cap - 1};
}

// The box is sized from the bar: one 18 pixels high gives a button 14 high and 16 wide, two pixels
// in from the top, bottom and right. Drawing and hit testing share this, so what is seen is what
// can be clicked.
RECT CloseBoxRect(const WindowRecord& w) {
  RECT c = CaptionRect(w);
  int h = c.bottom - c.top;
  int bh = h - 4, bw = bh + 2;
  return RECT{c.right - 2 - bw, c.top + 2, c.right - 2, c.top + 2 + bh};
}

// The bar lies directly outside the client area, which already leaves room for it when the style
// is set. HitTest and DrawFrame check WS_VSCROLL before they use this rectangle.
RECT VScrollRect(const WindowRecord& w) {
  RECT c = ClientScreenRect(w);
  return RECT{c.right, c.top, c.right + kScrollBar, c.bottom};
}

RECT HScrollRect(const WindowRecord& w) {
  RECT c = ClientScreenRect(w);
  return RECT{c.left, c.bottom, c.right, c.bottom + kScrollBar};
}

// The thumb of a scroll bar, along its axis: start and length in pixels from the bar's start.
void Thumb(int length, int minPos, int maxPos, int pos, int* start, int* size) {
  // The thumb is a square that moves between the two arrow buttons. With a kScrollBar of 16, a
  // length of 132, a range of 0 to 100 and position 50, the track is 100 and the start 16 + 84 *
  // 50 / 100 = 58. The product is taken in long long so that a wide range does not overflow.
  int track = length - 2 * kScrollBar;
  *size = kScrollBar;
  // A start of -1 means no thumb, either because it does not fit or because the range is empty.
  // This also keeps the division below from dividing by zero. Callers must test start before using
  // it.
  if (track < *size || maxPos <= minPos) {
    *start = -1;
    return;
  }
  *start = kScrollBar + static_cast<int>(static_cast<long long>(track - *size) * (pos - minPos) / (maxPos - minPos));
}

// The triangle is built from four one-pixel strips, 1, 3, 5 and 7 pixels long. Up and left grow
// from the tip, down and right shrink towards it.
void DrawArrow(FramePainter& p, const RECT& r, int dir) {  // 0 up, 1 down, 2 left, 3 right
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    switch (dir) {
      case 0: p.Fill(RECT{cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}, kDark); break;
      case 1: p.Fill(RECT{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}, kDark); break;
      case 2: p.Fill(RECT{cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}, kDark); break;
      default: p.Fill(RECT{cx - 1 + i, cy - 3 + i, cx + i, cy + 4 - i}, kDark); break;
    }
  }
}

// Later parts cover earlier ones: the track first, then the arrow buttons, then the thumb if Thumb
// found room for one.
void DrawScrollBar(FramePainter& p, const RECT& bar, bool vertical, int minPos, int maxPos, int pos) {
  p.Fill(bar, kTrack);
  RECT a = vertical ? RECT{bar.left, bar.top, bar.right, bar.top + kScrollBar}
                    : RECT{bar.left, bar.top, bar.left + kScrollBar, bar.bottom};
  RECT b = vertical ? RECT{bar.left, bar.bottom - kScrollBar, bar.right, bar.bottom}
                    : RECT{bar.right - kScrollBar, bar.top, bar.right, bar.bottom};
  p.Button(a, false);
  p.Button(b, false);
  DrawArrow(p, a, vertical ? 0 : 2);
  DrawArrow(p, b, vertical ? 1 : 3);
  int start, size;
  Thumb(vertical ? bar.bottom - bar.top : bar.right - bar.left, minPos, maxPos, pos, &start, &size);
  if (start >= 0) {
    RECT t = vertical ? RECT{bar.left, bar.top + start, bar.right, bar.top + start + size}
                      : RECT{bar.left + start, bar.top, bar.left + start + size, bar.bottom};
    p.Button(t, false);
  }
}

// Captions in the classic bold sans face, left-aligned and centred in the bar's height.
void DrawCaptionText(Screen& screen, const Region& clip, const RECT& box, const char* text, COLORREF color,
                     bool small) {
  // A reference, so that a newly made font is kept in the window system's state for the next
  // caption. The lookup below makes it again if the handle no longer names a live object.
  HFONT& font = WinState().captionFont[small ? 1 : 0];
  if (!font || !FindGdiObject(font))
    font = CreateFont(small ? -10 : -11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
  // The origin is the screen's own, so box and clip are used unconverted. The callback reports
  // what the text touched, as Fill does for the rest of the frame.
  HDC dc = CreateSurfaceDC(screen.SharedSurface(), POINT{0, 0}, &clip, [&screen](const RECT& r) { screen.MarkChanged(r); });
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, color);
  RECT r = box;
  // DT_NOPREFIX draws an ampersand in a title as it stands instead of underlining the next letter.
  DrawText(dc, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The old font goes back before the DC is deleted, so the cached font is not left selected in
  // it.
  SelectObject(dc, old);
  DeleteDC(dc);
}

CaptionTextFn gCaptionText = &DrawCaptionText;

}  // namespace

// Replaces the built-in drawer for all captions. A null function leaves captions without text,
// since DrawFrame tests for it.
void SetCaptionTextDrawer(CaptionTextFn fn) { gCaptionText = fn; }

// Areas are tested from the inside out, and the first match wins. The client area and scroll bars
// come before the sizing border, which comes before the caption, so the top edge of a sizable
// frame sizes it rather than moving it.
int HitTest(const WindowRecord& w, POINT s) {
  RECT r = ScreenRect(w);
  if (!Inside(r, s)) return HTNOWHERE;
  RECT c = ClientScreenRect(w);
  if (Inside(c, s)) return HTCLIENT;
  if ((w.style & WS_VSCROLL) && Inside(VScrollRect(w), s)) return HTVSCROLL;
  if ((w.style & WS_HSCROLL) && Inside(HScrollRect(w), s)) return HTHSCROLL;
  int b = FrameWidth(w.style, w.exStyle);
  if (w.style & WS_THICKFRAME) {
    // Corners extend along the edges: a point on the left border 10 pixels below the top is within
    // the 16 pixel grip and gives HTTOPLEFT, while one 40 pixels from both ends gives HTLEFT.
    bool left = s.x < r.left + b, right = s.x >= r.right - b, top = s.y < r.top + b, bottom = s.y >= r.bottom - b;
    bool nearLeft = s.x < r.left + kCornerGrip, nearRight = s.x >= r.right - kCornerGrip;
    bool nearTop = s.y < r.top + kCornerGrip, nearBottom = s.y >= r.bottom - kCornerGrip;
    if (top) return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
    if (bottom) return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
    if (right) return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  if (CaptionHeight(w.style, w.exStyle) > 0 && Inside(CaptionRect(w), s)) {
    if ((w.style & WS_SYSMENU) && Inside(CloseBoxRect(w), s)) return HTCLOSE;
    return HTCAPTION;
  }
  // The menu has no rectangle of its own here; it is whatever lies between the caption's bottom
  // and the client's top.
  if (w.menu && !(w.style & WS_CHILD) && s.y < c.top && s.y >= CaptionRect(w).bottom) return HTMENU;
  return HTBORDER;
}

// Paints from the outer edge inwards: border, caption, menu bar, scroll bars. The client area is
// cut out of the clip first, so none of this can paint over the window's contents.
void DrawFrame(HWND hwnd) {
  WindowRecord* w = FindWindow(hwnd);
  Screen* screen = GetScreen();
  if (!w || !screen || !IsShownOnScreen(*w)) return;
  Region clip = VisibleRegion(*w, false);
  clip.Subtract(ClientScreenRect(*w));
  if (clip.IsEmpty()) return;
  FramePainter p(*screen, clip);
  RECT r = ScreenRect(*w);
  int b = FrameWidth(w->style, w->exStyle);
  RECT ring = r;
  int edge = (w->exStyle & WS_EX_CLIENTEDGE) ? kEdge : 0;
  // The static edge wins when both edge styles are set.
  if (w->exStyle & WS_EX_STATICEDGE) edge = 1;
  // What remains of the frame width without the inner edge. With a width of 6 and an edge of 2,
  // outer is 4: rings 0 and 1 are shaded, and 2 and 3 are plain face colour.
  int outer = b - edge;
  if (outer == kBorder) {
    p.Ring(ring, kDark, kDark);
  } else if (outer >= 2) {
    p.Ring(ring, kFace, kDark);
    p.Ring(Inset(ring, 1), kHighlight, kShadow);
    for (int i = 2; i < outer; ++i) p.Ring(Inset(ring, i), kFace, kFace);
  }
  ring = Inset(ring, outer);
  if (edge == kEdge) {
    p.Ring(ring, kShadow, kHighlight);
    p.Ring(Inset(ring, 1), kDark, kFace);
  } else if (edge == 1) {
    p.Ring(ring, kShadow, kHighlight);
  }
  int cap = CaptionHeight(w->style, w->exStyle);
  // The whole tree counts as active, so a child window with a caption takes the colour of its
  // top-level frame.
  bool active = GetActiveWindow() == TopLevelOf(hwnd);
  if (cap > 0) {
    RECT c = CaptionRect(*w);
    p.Fill(c, active ? kActiveCaption : kInactiveCaption);
    p.Fill(RECT{c.left, c.bottom, c.right, c.bottom + 1}, kFace);
    RECT textBox{c.left + 4, c.top, c.right - 4, c.bottom};
    if (w->style & WS_SYSMENU) {
      RECT x = CloseBoxRect(*w);
      textBox.right = x.left - 2;
      // The box looks pressed while the drag that began on it is over it; DragTo keeps
      // closePressed up to date and marks the frame dirty when it changes.
      bool pressed = WinState().drag.hwnd == hwnd && WinState().drag.hit == HTCLOSE && WinState().drag.closePressed;
      p.Button(x, pressed);
      int gw = 8, gh = 7;
      int gx = (x.left + x.right - gw) / 2 + (pressed ? 1 : 0), gy = (x.top + x.bottom - gh) / 2 + (pressed ? 1 : 0);
      // Two strokes, each two pixels wide, run towards each other over seven rows. They meet at i
      // = 3, where both start at gx + 3. A pressed button moves the cross one pixel right and
      // down.
      for (int i = 0; i < gh; ++i) {
        p.Fill(RECT{gx + i, gy + i, gx + i + 2, gy + i + 1}, kDark);
        p.Fill(RECT{gx + gw - 2 - i, gy + i, gx + gw - i, gy + i + 1}, kDark);
      }
    }
    if (gCaptionText && !w->text.empty()) {
      // Cut a copy, because the full clip is still needed for the menu bar below.
      Region textClip = clip;
      textClip.Intersect(textBox);
      gCaptionText(*screen, textClip, textBox, w->text.c_str(), active ? 0xFFFFFF : 0xC0C0C0,
                   (w->exStyle & WS_EX_TOOLWINDOW) != 0);
    }
  }
  RECT client = ClientScreenRect(*w);
  if (w->menu && !(w->style & WS_CHILD) && WinState().menuBar) {
    int top = r.top + b + cap;
    RECT bar{client.left - (r.left + b) + r.left + b, top, client.right, client.top};
    bar.left = r.left + b;
    bar.right = r.right - b;
    // The handler draws in window coordinates, matching the DC made below, while barClip stays in
    // screen coordinates as MakeWindowDC expects.
    RECT barInWindow{bar.left - r.left, bar.top - r.top, bar.right - r.left, bar.bottom - r.top};
    Region barClip = clip;
    barClip.Intersect(bar);
    HDC dc = MakeWindowDC(hwnd, false, &barClip);
    WinState().menuBar->Draw(hwnd, w->menu, dc, barInWindow);
    FreeWindowDC(dc);
    // The handler's code has run, so the record is looked up again in case the window went
    // meanwhile.
    w = FindWindow(hwnd);
    if (!w) return;
  }
  if (w->style & WS_VSCROLL) DrawScrollBar(p, VScrollRect(*w), true, w->vScrollMin, w->vScrollMax, w->vScrollPos);
  if (w->style & WS_HSCROLL) DrawScrollBar(p, HScrollRect(*w), false, w->hScrollMin, w->hScrollMax, w->hScrollPos);
  // The square where the two bars meet belongs to neither, so it is filled here.
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
    p.Fill(RECT{client.right, client.bottom, client.right + kScrollBar, client.bottom + kScrollBar}, kFace);
}

namespace {

// Successive moves over one window collapse into the newest, so a slow program does not work
// through a backlog. Only the last entry is merged: a move after a click stays after it, and the
// order of input is kept.
void QueueInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& in = WinState().input;
  if (msg == WM_MOUSEMOVE && !in.empty() && in.back().msg.message == WM_MOUSEMOVE && in.back().msg.hwnd == hwnd) {
    in.back().msg.wParam = wParam;
    in.back().msg.lParam = lParam;
    return;
  }
  QueuedMessage m = QueuedMessage::Make(hwnd, msg, wParam, lParam);
  m.msg.pt = WinState().mouse;
  in.push_back(m);
}

// The list runs front to back, so the first match is the window seen at that point. Disabled
// windows are returned too; they must stop a click from reaching what is behind them, and
// MouseEvent deals with them.
HWND FrontTopLevelAt(POINT s) {
  for (HWND h : WinState().topLevels) {
    WindowRecord* w = FindWindow(h);
    if (w && (w->style & WS_VISIBLE) && !w->destroying && Inside(w->rect, s)) return h;
  }
  return 0;
}

// A group box only frames the controls inside it: the mouse goes to what lies under it.
bool PassesMouseThrough(const WindowRecord& w) {
  // The button type is a number in the low style bits, not a set of flags, so it is masked and
  // compared whole.
  return CompareTextNoCase(w.className, "BUTTON") == 0 && (w.style & BS_TYPEMASK) == BS_GROUPBOX;
}

// The deepest visible child under a screen point; disabled children let the click through to
// their parent.
HWND ClientTargetAt(HWND top, POINT s) {
  // Goes down one level per turn. A group box is skipped during the search, so a sibling beneath
  // it can still be found. A disabled child ends the descent instead: its parent gets the mouse,
  // not a sibling below it.
  HWND cur = top;
  for (;;) {
    WindowRecord* w = FindWindow(cur);
    HWND next = 0;
    for (HWND h : w->children) {
      WindowRecord* c = FindWindow(h);
      if (c && (c->style & WS_VISIBLE) && Inside(ScreenRect(*c), s) && !PassesMouseThrough(*c)) {
        next = h;
        break;
      }
    }
    if (!next) break;
    WindowRecord* n = FindWindow(next);
    if (n->style & WS_DISABLED) break;
    if (!Inside(ClientScreenRect(*n), s)) break;  // on a child's frame: the parent takes it
    cur = next;
  }
  return cur;
}

// Finds the window to bring forward when a click lands on a disabled owner, as under a modal
// dialog. Only direct ownership counts.
HWND EnabledPopupOf(HWND owner) {
  for (HWND h : WinState().topLevels) {
    WindowRecord* w = FindWindow(h);
    if (w && w->owner == owner && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED)) return h;
  }
  return 0;
}

// Button 1 is the right one and 2 the middle one; every other number counts as left. ButtonBit
// uses the same numbering.
UINT ButtonMessage(int button, bool down) {
  switch (button) {
    case 1: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case 2: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  }
}

UINT ButtonBit(int button) { return button == 1 ? MK_RBUTTON : button == 2 ? MK_MBUTTON : MK_LBUTTON; }

// A press on the thumb starts a drag and sends nothing yet; elsewhere it becomes one line or page
// step. The line and page codes serve both directions, as the horizontal codes have the same
// values.
void ScrollBarClick(HWND hwnd, int hit, POINT s) {
  WindowRecord* w = FindWindow(hwnd);
  bool vertical = hit == HTVSCROLL;
  RECT bar = vertical ? VScrollRect(*w) : HScrollRect(*w);
  int along = vertical ? s.y - bar.top : s.x - bar.left;
  int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
  int minPos = vertical ? w->vScrollMin : w->hScrollMin, maxPos = vertical ? w->vScrollMax : w->hScrollMax;
  int pos = vertical ? w->vScrollPos : w->hScrollPos;
  int start, size;
  Thumb(length, minPos, maxPos, pos, &start, &size);
  UINT code;
  if (along < kScrollBar)
    code = SB_LINEUP;
  else if (along >= length - kScrollBar)
    code = SB_LINEDOWN;
  else if (start >= 0 && along >= start && along < start + size) {
    auto& d = WinState().drag;
    d = FrameDrag{};
    d.hwnd = hwnd;
    d.hit = hit;
    d.start = s;
    // A thumb drag has no rectangle to remember, so the left field holds the scroll position at
    // the press. DragTo reads it back from there.
    d.startRect = RECT{pos, 0, 0, 0};
    return;
  } else
    code = (start >= 0 && along < start) ? SB_PAGEUP : SB_PAGEDOWN;
  // The handler may destroy the window, so from here on only the handle is used, not the record.
  SendMessage(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), 0), 0);
  SendMessage(hwnd, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

// Menu and scroll bar presses are handled at once. The close box, caption and sizing borders start
// a drag, which then takes all mouse events in MouseEvent until the left button is released.
void StartNonClient(HWND top, int hit, POINT s) {
  auto& d = WinState().drag;
  WindowRecord* w = FindWindow(top);
  if (hit == HTMENU) {
    if (WinState().menuBar) WinState().menuBar->Click(top, w->menu, s);
    return;
  }
  if (hit == HTVSCROLL || hit == HTHSCROLL) {
    ScrollBarClick(top, hit, s);
    return;
  }
  // The sizing codes run without a gap from HTLEFT to HTBOTTOMRIGHT. HTBORDER lies outside them,
  // so a press on a fixed border does nothing.
  if (hit != HTCLOSE && hit != HTCAPTION && (hit < HTLEFT || hit > HTBOTTOMRIGHT)) return;
  if (w->parent) return;  // children do not move by their captions
  if ((w->style & WS_MAXIMIZE) && hit != HTCLOSE) return;  // a maximised frame stays where it is
  d = FrameDrag{};
  d.hwnd = top;
  d.hit = hit;
  d.start = s;
  // DragTo works out each step from this rectangle and the press point, not from the previous
  // step, so a limit reached on the way does not shift the frame from the mouse.
  d.startRect = w->rect;
  d.closePressed = hit == HTCLOSE;
  if (hit == HTCLOSE) w->frameDirty = true;
}

// Runs for each mouse move during a drag and once more, with release set, when the left button
// goes up. A drag whose window has gone is dropped.
void DragTo(POINT s, bool release) {
  auto& d = WinState().drag;
  WindowRecord* w = FindWindow(d.hwnd);
  if (!w) {
    d = FrameDrag{};
    return;
  }
  // Copied because the drag is cleared before the final messages go out.
  HWND hwnd = d.hwnd;
  int dx = s.x - d.start.x, dy = s.y - d.start.y;
  if (d.hit == HTVSCROLL || d.hit == HTHSCROLL) {
    bool vertical = d.hit == HTVSCROLL;
    RECT bar = vertical ? VScrollRect(*w) : HScrollRect(*w);
    int length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
    int minPos = vertical ? w->vScrollMin : w->hScrollMin, maxPos = vertical ? w->vScrollMax : w->hScrollMax;
    // The distance the thumb can travel: the length less two arrows and the thumb itself, as in
    // Thumb. With a kScrollBar of 16 and a length of 132 it is 84, so 42 pixels over a range of 0
    // to 100 move the position by 50.
    int track = length - 3 * kScrollBar;
    int pos = d.startRect.left;
    if (track > 0 && maxPos > minPos) pos += static_cast<int>(static_cast<long long>(vertical ? dy : dx) * (maxPos - minPos) / track);
    pos = std::clamp(pos, minPos, maxPos);
    UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
    if (release) {
      // Cleared before sending: while a drag is set MouseEvent gives it all mouse input, so a
      // handler that runs its own message loop would get none.
      d = FrameDrag{};
      SendMessage(hwnd, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), 0);
      SendMessage(hwnd, msg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    } else {
      SendMessage(hwnd, msg, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos)), 0);
    }
    return;
  }
  if (d.hit == HTCLOSE) {
    // Sliding off the box releases its look and sliding back presses it again. The window closes
    // only if the button goes up over the box.
    bool over = HitTest(*w, s) == HTCLOSE;
    if (over != d.closePressed) {
      d.closePressed = over;
      w->frameDirty = true;
    }
    if (release) {
      d = FrameDrag{};
      // Set before the message is sent, because closing may remove the record.
      w->frameDirty = true;
      if (over) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return;
  }
  RECT r = d.startRect;
  // The smallest frame keeps 40 pixels between its side borders, and its full caption between top
  // and bottom.
  int minW = 2 * FrameWidth(w->style, w->exStyle) + 40;
  int minH = 2 * FrameWidth(w->style, w->exStyle) + CaptionHeight(w->style, w->exStyle);
  switch (d.hit) {
    case HTCAPTION: r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; break;
    // The dragged edge stops at the minimum size and the opposite one stays put. With left 100,
    // right 300 and minW 48, a dx of 180 gives min(280, 252) = 252.
    case HTLEFT: r.left = std::min(r.left + dx, r.right - minW); break;
    case HTRIGHT: r.right = std::max(r.right + dx, r.left + minW); break;
    case HTTOP: r.top = std::min(r.top + dy, r.bottom - minH); break;
    case HTBOTTOM: r.bottom = std::max(r.bottom + dy, r.top + minH); break;
    case HTTOPLEFT: r.left = std::min(r.left + dx, r.right - minW); r.top = std::min(r.top + dy, r.bottom - minH); break;
    case HTTOPRIGHT: r.right = std::max(r.right + dx, r.left + minW); r.top = std::min(r.top + dy, r.bottom - minH); break;
    case HTBOTTOMLEFT: r.left = std::min(r.left + dx, r.right - minW); r.bottom = std::max(r.bottom + dy, r.top + minH); break;
    case HTBOTTOMRIGHT: r.right = std::max(r.right + dx, r.left + minW); r.bottom = std::max(r.bottom + dy, r.top + minH); break;
    default: break;
  }
  if (release) d = FrameDrag{};
  if (!(r == w->rect)) SetWindowPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Mouse state is recorded first, whatever becomes of the event. Then a running frame drag takes
// it, then the capture window, and only then does the position decide.
void MouseEvent(const DesktopEvent& ev) {
  auto& st = WinState();
  POINT s{ev.x, ev.y};
  st.mouse = s;
  bool down = ev.kind == DesktopEvent::Kind::ButtonDown;
  bool up = ev.kind == DesktopEvent::Kind::ButtonUp;
  // The bits change before keys is built, so a press reports its own button as held and a release
  // does not.
  if (down) st.buttons |= ButtonBit(ev.button);
  if (up) st.buttons &= ~ButtonBit(ev.button);
  st.keyMods = ev.keyState & (MK_SHIFT | MK_CONTROL);
  WPARAM keys = st.buttons | st.keyMods;
  if (st.drag.hwnd) {
    if (ev.kind == DesktopEvent::Kind::MouseMove || (up && ev.button == 0)) DragTo(s, up);
    return;
  }
  UINT msg = ev.kind == DesktopEvent::Kind::MouseMove ? WM_MOUSEMOVE : ButtonMessage(ev.button, down);
  HWND target = 0;
  // The capture window gets the event wherever the mouse is, without activation, hit testing or
  // the disabled check.
  if (st.capture && FindWindow(st.capture)) {
    target = st.capture;
  } else {
    HWND top = FrontTopLevelAt(s);
    if (!top) return;
    WindowRecord* t = FindWindow(top);
    if (t->style & WS_DISABLED) {
      if (down) {
        if (HWND popup = EnabledPopupOf(top)) SetActiveWindow(popup);
        MessageBeep(0);
      }
      return;
    }
    if (down && GetActiveWindow() != top) {
      SetActiveWindow(top);
      // Activation runs handlers that may destroy the window, so it is looked up again before its
      // record is used.
      if (!FindWindow(top)) return;
      t = FindWindow(top);
    }
    int hit = HitTest(*t, s);
    // Outside the client area only a left press does something; no message is queued for the rest.
    if (hit != HTCLIENT) {
      if (down && ev.button == 0) StartNonClient(top, hit, s);
      return;
    }
    target = ClientTargetAt(top, s);
  }
  WindowRecord* tw = FindWindow(target);
  if (!tw) return;
  if (down) {
    std::uint64_t now = Clock::Get().NowMs();
    // Needs the same window and button, in time and within half the distance each way.
    // hadDoubleClick keeps a third quick click from pairing with the second: four clicks give
    // single, double, single, double.
    bool dbl = (tw->classStyle & CS_DBLCLKS) && !st.hadDoubleClick && st.lastClickHwnd == target &&
               st.lastClickMsg == msg && now - st.lastClickTime <= static_cast<std::uint64_t>(kDoubleClickMs) &&
               std::abs(s.x - st.lastClickPt.x) <= kDoubleClickDistance / 2 &&
               std::abs(s.y - st.lastClickPt.y) <= kDoubleClickDistance / 2;
    if (dbl) {
      // The three buttons' messages are spaced alike, so the left button's offset also turns a
      // right or middle press into its double click.
      msg += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
      st.hadDoubleClick = true;
    } else {
      st.hadDoubleClick = false;
      st.lastClickHwnd = target;
      st.lastClickMsg = msg;
      st.lastClickTime = now;
      st.lastClickPt = s;
    }
  }
  POINT c = s;
  ScreenToClient(target, &c);
  // Under capture the point may lie left of or above the client area. The cast then wraps, -5
  // becoming 0xFFFB, so handlers must read each half as a signed 16-bit number.
  QueueInput(target, msg, keys, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
}

// The focus window comes first, then the active one. Handles of windows that have gone are passed
// over, and 0 means the key is dropped.
HWND KeyTarget() {
  auto& st = WinState();
  if (st.focus && FindWindow(st.focus)) return st.focus;
  if (st.active && FindWindow(st.active)) return st.active;
  return 0;
}

void KeyEvent(const DesktopEvent& ev) {
  auto& st = WinState();
  bool down = ev.kind == DesktopEvent::Kind::KeyDown;
  UINT vk = ev.vk & 0xFF;
  // Recorded before any return, so a key released while no window can take it does not stay marked
  // as down.
  st.keyDown[vk] = down;
  st.keyMods = ev.keyState & (MK_SHIFT | MK_CONTROL);
  bool alt = st.keyDown[VK_MENU] && vk != VK_MENU;
  HWND target = KeyTarget();
  if (!target) return;
  HWND top = TopLevelOf(target);
  WindowRecord* t = FindWindow(top);
  // The menu bar sees Alt combinations and F10 before the window does. A key it takes is not
  // queued.
  if (down && t && t->menu && st.menuBar && ((alt) || vk == VK_F10)) {
    if (st.menuBar->Key(top, t->menu, vk, 0)) return;
  }
  // Low bits hold a repeat count of 1. On release the top two bits are set as well: the key was
  // down, and is now going up.
  LPARAM lp = down ? 1 : static_cast<LPARAM>(0xC0000001u);
  if (down && alt && vk == VK_F4 && t && (t->style & WS_SYSMENU)) {
    PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);  // Alt+F4 closes the active frame
    return;
  }
  if (alt || vk == VK_F10 || vk == VK_MENU) {
    QueueInput(target, down ? WM_SYSKEYDOWN : WM_SYSKEYUP, vk, lp);
    return;
  }
  QueueInput(target, down ? WM_KEYDOWN : WM_KEYUP, vk, lp);
  if (!down) return;
  // TextEvent drops codes below 32 and all text typed with Ctrl, so those characters are made here
  // from the key itself. Ctrl+C, for one, gives 'C' - 'A' + 1 = 3.
  int ch = -1;
  if (vk == VK_RETURN) ch = 13;
  if (vk == VK_BACK) ch = 8;
  if (vk == VK_TAB) ch = 9;
  if (vk == VK_ESCAPE) ch = 27;
  if ((st.keyMods & MK_CONTROL) && vk >= 'A' && vk <= 'Z') ch = static_cast<int>(vk - 'A' + 1);
  if (ch >= 0) QueueInput(target, WM_CHAR, static_cast<WPARAM>(ch), 1);
}

void TextEvent(const DesktopEvent& ev) {
  if (WinState().keyMods & MK_CONTROL) return;
  HWND target = KeyTarget();
  if (!target) return;
  std::string text = Utf8ToCp1252(ev.text, Unmapped::Drop);
  for (char c : text) {
    // Through unsigned char, or an accented letter such as 0xE9 would turn negative where char is
    // signed and fail the test below.
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 32) continue;
    QueueInput(target, WM_CHAR, b, 1);
  }
}

}  // namespace

void DeliverDesktopEvent(const DesktopEvent& ev) {
  switch (ev.kind) {
    case DesktopEvent::Kind::MouseMove:
    case DesktopEvent::Kind::ButtonDown:
    case DesktopEvent::Kind::ButtonUp: MouseEvent(ev); break;
    case DesktopEvent::Kind::KeyDown:
    case DesktopEvent::Kind::KeyUp: KeyEvent(ev); break;
    case DesktopEvent::Kind::Text: TextEvent(ev); break;
    case DesktopEvent::Kind::Close: {
      HWND frame = 0;
      if (TApplication* app = TApplication::Current())
        if (app->GetMainWindow()) frame = app->GetMainWindow()->HWindow;
      // Without a main window the rearmost top-level window is asked to close.
      if (!frame && !WinState().topLevels.empty()) frame = WinState().topLevels.back();
      // Posted rather than sent, so the handler runs from the message loop and not in the middle
      // of taking in desktop events.
      if (frame) PostMessage(frame, WM_CLOSE, 0, 0);
      break;
    }
    case DesktopEvent::Kind::EndSession: {
      HWND main = 0;
      if (TApplication* app = TApplication::Current())
        if (app->GetMainWindow()) main = app->GetMainWindow()->HWindow;
      // The main window gets a chance to act on the message; left unhandled, DefWindowProc turns
      // it into a quit. With no such window the quit is posted directly.
      if (main && IsWindow(main))
        PostMessage(main, WM_ENDSESSION, TRUE, 0);
      else
        PostQuitMessage(0);
      break;
    }
  }
}

}  // namespace platform

using namespace platform;

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return 0;
  switch (msg) {
    // A window that wants to ask before closing must handle WM_CLOSE itself. The close box and
    // Alt+F4 get here too, by way of WM_SYSCOMMAND below.
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_ENDSESSION:
      if (wParam) PostQuitMessage(0);  // the session is over: so is the program
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system, so they are masked off
      // before comparing.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_ERASEBKGND: {
      // The 0 tells the caller that the background was not erased.
      if (!w->background) return 0;
      RECT c;
      GetClientRect(hwnd, &c);
      FillRect(static_cast<HDC>(wParam), &c, w->background);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn, but the pair marks the area as painted; without it WM_PAINT would keep
      // coming back.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      w->frameDirty = true;
      return TRUE;
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      int size = static_cast<int>(wParam);
      if (!out || size <= 0) return 0;
      // One byte is kept for the closing zero. For "Hello" and a size of 4 it copies "Hel" and
      // returns 3, the count without the zero.
      int n = std::min<int>(static_cast<int>(w->text.size()), size - 1);
      std::memcpy(out, w->text.data(), static_cast<std::size_t>(n));
      out[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND f = GetFocus();
        // Focus already on this window or one of its children is left alone, so activating a
        // dialog does not take it from the current control.
        if (!f || (f != hwnd && !IsChild(hwnd, f))) SetFocus(hwnd);
      }
      return 0;
    case WM_QUERYNEWPALETTE: return 0;
    default: return 0;
  }
}

// Returns the position before the change, and 0 for an unknown window or bar. No scroll message is
// sent; the caller moves its contents itself.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  int& cur = bar == SB_VERT ? w->vScrollPos : w->hScrollPos;
  int lo = bar == SB_VERT ? w->vScrollMin : w->hScrollMin, hi = bar == SB_VERT ? w->vScrollMax : w->hScrollMax;
  int old = cur;
  // std::clamp needs its limits in order, and std::max ensures that even if the range was set
  // backwards.
  cur = std::clamp(pos, lo, std::max(lo, hi));
  if (redraw) w->frameDirty = true;
  return old;
}

// Every bar value other than SB_VERT reads the horizontal position.
int GetScrollPos(HWND hwnd, int bar) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return 0;
  return bar == SB_VERT ? w->vScrollPos : w->hScrollPos;
}

// Adds or removes the bar itself when the range becomes filled or empty. That changes the client
// area, so the window is told its new size and repainted whatever redraw says; redraw matters only
// while the bar stays as it was.
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  bool vertical = bar == SB_VERT;
  (vertical ? w->vScrollMin : w->hScrollMin) = minPos;
  (vertical ? w->vScrollMax : w->hScrollMax) = maxPos;
  int& pos = vertical ? w->vScrollPos : w->hScrollPos;
  pos = std::clamp(pos, minPos, std::max(minPos, maxPos));
  DWORD flag = vertical ? WS_VSCROLL : WS_HSCROLL;
  bool had = (w->style & flag) != 0;
  bool want = maxPos > minPos;  // an empty range removes the bar
  if (had != want) {
    if (want)
      w->style |= flag;
    else
      w->style &= ~flag;
    // Taken before WM_SIZE goes out, since its handler may destroy the window. Afterwards only
    // these copies are used.
    bool shown = IsShownOnScreen(*w);
    RECT area = ScreenRect(*w);
    // Read after the style change, so the size sent already allows for the bar that came or went.
    RECT c = ClientInWindow(*w);
    SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
    if (shown) InvalidateScreenRect(area);
  } else if (redraw) {
    w->frameDirty = true;
  }
  return TRUE;
}

// Either pointer may be null when the caller wants just one end of the range.
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return FALSE;
  if (minPos) *minPos = bar == SB_VERT ? w->vScrollMin : w->hScrollMin;
  if (maxPos) *maxPos = bar == SB_VERT ? w->vScrollMax : w->hScrollMax;
  return TRUE;
}
