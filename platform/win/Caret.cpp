// The caret: one per program, owned by a window, drawn by inverting its box on the screen while
// shown. It does not blink, so screenshots and tests see it steadily.

#include "platform/win/WindowSystem.h"

namespace platform {
namespace {

// XOR with the same mask undoes itself, so one routine both draws and erases. That holds only
// while the owner, position and size are the same for both calls.
void InvertCaret() {
  auto& st = WinState();
  WindowRecord* w = FindWindow(st.caretOwner);
  Screen* screen = GetScreen();
  if (!w || !screen) return;
  RECT cs = ClientScreenRect(*w);
  RECT box{cs.left + st.caretX, cs.top + st.caretY, cs.left + st.caretX + st.caretW, cs.top + st.caretY + st.caretH};
  Region clip = VisibleRegion(*w, true);
  clip.Intersect(box);
  for (const RECT& r : clip.Rects()) {
    for (int y = r.top; y < r.bottom; ++y) {
      Pixel* row = screen->Pixels().Row(y);
      for (int x = r.left; x < r.right; ++x) row[x] ^= kPixelMask;
    }
    screen->MarkChanged(r);
  }
}

void SetDrawn(bool on) {
  auto& st = WinState();
  // Skipping a repeated request keeps inversions paired; a second one would erase a caret that
  // should be showing.
  if (st.caretOn == on) return;
  InvertCaret();
  st.caretOn = on;
}

}  // namespace
}  // namespace platform

using namespace platform;

BOOL CreateCaret(HWND hwnd, HBITMAP, int w, int h) {
  if (!IsWindow(hwnd)) return FALSE;
  DestroyCaret();
  auto& st = WinState();
  st.caretOwner = hwnd;
  st.caretW = w > 0 ? w : kBorder;
  st.caretH = h > 0 ? h : kBorder;
  st.caretX = st.caretY = 0;
  // The count starts at one, so a new caret stays invisible until the first ShowCaret.
  st.caretHide = 1;
  st.caretOn = false;
  return TRUE;
}

BOOL DestroyCaret() {
  auto& st = WinState();
  if (!st.caretOwner) return FALSE;
  // Erase first: InvertCaret finds the window through caretOwner, which is cleared next.
  SetDrawn(false);
  st.caretOwner = 0;
  st.caretHide = 1;
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  auto& st = WinState();
  if (!st.caretOwner || (hwnd && hwnd != st.caretOwner)) return FALSE;
  // The count stops at zero, so surplus shows are not saved up against later hides.
  if (st.caretHide > 0 && --st.caretHide == 0) SetDrawn(true);
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  auto& st = WinState();
  if (!st.caretOwner || (hwnd && hwnd != st.caretOwner)) return FALSE;
  // Hides nest: after two of them, it takes two ShowCaret calls to draw the caret again.
  if (st.caretHide++ == 0) SetDrawn(false);
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  auto& st = WinState();
  if (!st.caretOwner) return FALSE;
  bool on = st.caretOn;
  // The old box must be inverted back before the coordinates change.
  SetDrawn(false);
  st.caretX = x;
  st.caretY = y;
  if (on) SetDrawn(true);
  return TRUE;
}

BOOL GetCaretPos(POINT* out) {
  auto& st = WinState();
  if (!out || !st.caretOwner) return FALSE;
  *out = POINT{st.caretX, st.caretY};
  return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }
