/*
 * Shows a TTYBuffer in a window and collects typed lines. WriteChars prints into the buffer and
 * gathers the effects, Apply turns them into invalid areas, and Paint later redraws those from the
 * buffer. Scroll positions are in pixels, so the measured cell size links buffer cells to window
 * coordinates throughout. The functions at the end manage the single debug window through
 * gDebugWin.
 */
#include "comms/TTYWin.h"

#include "comms/MessageLayer.h"

#include <algorithm>
#include <cstring>

#include "comms/Session.h"
#include "platform/text/Font.h"
#include "platform/text/Text.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"

// The four place pointers must not be null and must outlive the window, since CleanupWindow writes
// through them; openFlag may be null.
TTTYWin::TTTYWin(TWindow* parent, const char* title, bool* openFlag, std::int16_t cols, std::int16_t rows,
                 std::int16_t* x, std::int16_t* y, std::int16_t* w, std::int16_t* h, bool noInput,
                 std::uint32_t notifyMsg, HWND notifyWnd)
    : TWindow(parent, title),
      OpenFlag(openFlag),
      NotifyWnd(notifyWnd),
      NotifyMsg(notifyMsg),
      PlaceX(x),
      PlaceY(y),
      PlaceW(w),
      PlaceH(h),
      NoInput(noInput),
      Buf(rows, cols) {
  Attr.Style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  Attr.X = *x;
  Attr.Y = *y;
  Attr.W = *w;
  Attr.H = *h;
  // True from construction, before the window is created. The destructor clears it, which also
  // covers a window whose creation failed.
  if (OpenFlag) *OpenFlag = true;
}

TTTYWin::~TTTYWin() {
  if (OpenFlag) *OpenFlag = false;
}

void TTTYWin::SetupWindow() {
  TWindow::SetupWindow();
  SetBkgndColor(0x01000000);  // palette index 0: black
  Font = std::make_unique<TFont>(nullptr, 12, 0, 0, 0, FW_NORMAL, BYTE(FIXED_PITCH | FF_MODERN), 0, 0, 0,
                                 OEM_CHARSET);
  {
    TClientDC dc(HWindow);
    dc.SelectObject(*Font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // Both sizes are at least 1 because Paint divides by them.
    CharW = std::max<int>(1, tm.tmAveCharWidth);
    CharH = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
    dc.RestoreFont();
  }
  const TRect r = GetWindowRect();
  // Works out the scroll ranges again, now with the measured cell size in place of the default 8
  // by 12.
  SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.Width(), r.Height()));
}

void TTTYWin::CleanupWindow() {
  // Overlapped windows stand in screen coordinates: the window's own screen place reopens it there.
  const TRect r = GetWindowRect();
  *PlaceX = std::int16_t(r.left);
  *PlaceY = std::int16_t(r.top);
  *PlaceW = std::int16_t(r.Width());
  *PlaceH = std::int16_t(r.Height());
  TWindow::CleanupWindow();
}

void TTTYWin::EvSize(UINT, const TSize& size) {
  ClientH = size.cy;
  // 24 rows of 12 pixels are 288; a client height of 200 leaves 88 to scroll, and one of 288 or
  // more leaves 0.
  VMax = std::max(0, Buf.Rows() * CharH - ClientH);
  // Enlarging the window can shrink the range below the current position, which is then pulled
  // back.
  VPos = std::min(VPos, VMax);
  ::SetScrollPos(HWindow, SB_VERT, VPos, FALSE);
  ::SetScrollRange(HWindow, SB_VERT, 0, VMax, TRUE);
  ClientW = size.cx;
  HMax = std::max(0, Buf.Cols() * CharW - ClientW);
  HPos = std::min(HPos, HMax);
  ::SetScrollPos(HWindow, SB_HORZ, HPos, FALSE);
  ::SetScrollRange(HWindow, SB_HORZ, 0, HMax, TRUE);
  ::RedrawWindow(HWindow, nullptr, 0, RDW_FRAME);  // a bar may have come or gone
  Invalidate(true);
}

void TTTYWin::Scroll(int bar, UINT code, UINT thumb) {
  const bool vert = bar == SB_VERT;
  // A reference, so the addition further down changes VPos or HPos itself.
  int& pos = vert ? VPos : HPos;
  const int amount = TTYScrollAmount(code, int(thumb), pos, vert ? VMax : HMax, vert ? CharH : CharW,
                                     vert ? ClientH : ClientW);
  if (amount == 0) return;
  // The picture moves against the position: scrolling down by 12 shifts it up by 12.
  if (vert) ScrollWindow(0, -amount);
  else ScrollWindow(-amount, 0);
  pos += amount;
  ::SetScrollPos(HWindow, bar, pos, TRUE);
  // The caret is placed in window coordinates, so it has to follow the new position.
  SetCaret();
}

void TTTYWin::EvVScroll(UINT code, UINT pos, HWND) { Scroll(SB_VERT, code, pos); }
void TTTYWin::EvHScroll(UINT code, UINT pos, HWND) { Scroll(SB_HORZ, code, pos); }

void TTTYWin::Paint(TDC& dc, bool, TRect& rect) {
  dc.SelectObject(*Font);
  dc.SetTextColor(TColor(0xFFFFFF));
  dc.SetBkColor(TColor(0));
  dc.SetBkMode(OPAQUE);
  // With rect.top 30, VPos 20 and CharH 12 the first row is 50 / 12 = 4. The bottom and right
  // edges are exclusive, hence the -1 in the last row and column. Clamping keeps areas beyond the
  // buffer from indexing outside it.
  const int firstRow = std::clamp((rect.top + VPos) / CharH, 0, Buf.Rows() - 1);
  const int lastRow = std::clamp((rect.bottom + VPos - 1) / CharH, 0, Buf.Rows() - 1);
  const int firstCol = std::clamp((rect.left + HPos) / CharW, 0, Buf.Cols() - 1);
  const int lastCol = std::clamp((rect.right + HPos - 1) / CharW, 0, Buf.Cols() - 1);
  for (int row = firstRow; row <= lastRow; ++row) {
    const int x = firstCol * CharW - HPos;
    const int y = row * CharH - VPos;
    RECT cells{x, y, x + (lastCol - firstCol + 1) * CharW, y + CharH};
    const std::string_view text = Buf.Row(row).substr(std::size_t(firstCol), std::size_t(lastCol - firstCol + 1));
    ExtTextOut(dc, x, y, ETO_OPAQUE | ETO_CLIPPED, &cells, text.data(), UINT(text.size()), nullptr);
  }
  dc.RestoreFont();
  SetCaret();
}

void TTTYWin::Apply(const TTYEffects& fx) {
  if (fx.Beep) MessageBeep(0);
  // Text written while there is no window stays in the buffer, and Paint shows it later.
  if (!HWindow) return;
  if (fx.Scrolled) {
    Invalidate(true);
  } else {
    // No erase is asked for, because Paint fills each cell's background along with its character,
    // which avoids flicker.
    for (const TTYCell& c : fx.Changed) {
      const int x = c.Col * CharW - HPos, y = c.Row * CharH - VPos;
      InvalidateRect(TRect(x, y, x + CharW, y + CharH), false);
    }
  }
  if (fx.CaretMoved || !fx.Changed.empty()) SetCaret();
}

int TTTYWin::WriteChars(const char* text, int count) {
  // One set of effects serves the whole text, so however many lines scroll, the window is
  // invalidated once.
  TTYEffects fx;
  for (int i = 0; i < count; ++i) Buf.Print(static_cast<unsigned char>(text[i]), fx);
  Apply(fx);
  return count;
}

int TTTYWin::WriteText(const char* text) { return WriteChars(text, int(std::strlen(text))); }

void TTTYWin::SetCaret() {
  if (CaretShown) ::SetCaretPos(Buf.CurCol * CharW - HPos, Buf.CurRow * CharH - VPos);
}

void TTTYWin::EvSetFocus(HWND) {
  if (NoInput) return;
  // Windows has one caret per message queue, so it is created on gaining focus and destroyed on
  // losing it.
  if (!CaretShown) {
    ::CreateCaret(HWindow, 0, CharW, CharH);
    ::ShowCaret(HWindow);
    CaretShown = true;
  }
  SetCaret();
}

void TTTYWin::EvKillFocus(HWND) {
  if (NoInput || !CaretShown) return;
  ::HideCaret(HWindow);
  ::DestroyCaret();
  CaretShown = false;
}

void TTTYWin::EvChar(UINT key, UINT, UINT) {
  // A typed line feed is ignored because the carriage return adds its own below.
  if (NoInput || key == 10) return;
  const char ch = char(key);
  if (Echo) WriteChars(&ch, 1);
  // Line has 81 places: 80 characters and the terminator. Further characters are still echoed but
  // not stored.
  if (LineLen < 80) Line[LineLen++] = ch;
  // A line ends only at a carriage return; every other character, backspace too, is stored as typed.
  if (key != 13) return;
  // With CrLf set, echoing the carriage return has already moved to a new line.
  if (Echo && !Buf.CrLf) WriteChars("\n", 1);
  // Typing "ab" and Return gives a length of 4: two letters, the carriage return and the line
  // feed. A full line goes out without the line feed.
  if (LineLen < 80) Line[LineLen++] = '\n';
  Line[LineLen] = 0;
  if (NotifyMsg && NotifyWnd) {
    // Line is reused for the next input, so the receiver gets its own copy. Once posted, the
    // receiver owns it and must release it with delete[]; a failed post releases it here.
    char* copy = new char[81];
    std::memcpy(copy, Line, std::size_t(LineLen) + 1);
    if (!::PostMessage(NotifyWnd, NotifyMsg, LineLen, reinterpret_cast<LPARAM>(copy))) delete[] copy;
  }
  LineLen = 0;
}

void OpenNetworkDebugWindow(TWindow* parent) {
  // Window is not cleared when the window closes, so the pointer may be used only while Open is
  // true.
  if (gDebugWin.Open && gDebugWin.Window) {
    gDebugWin.Window->BringWindowToTop();
    return;
  }
  auto* w = new TTTYWin(parent, "Network Debug Window", &gDebugWin.Open, 80, 24, &gDebugWin.X, &gDebugWin.Y,
                        &gDebugWin.W, &gDebugWin.H, true, 0, 0);
  w->SetFlag(wfDeleteOnClose);
  gDebugWin.Window = w;
  if (!w->Create()) {
    // Only Window is reset by hand; deleting the object clears Open through the destructor.
    gDebugWin.Window = nullptr;
    platform::DeleteWindowObject(w);
    return;
  }
  // What was written before the window opened.
  const std::string& kept = DebugText();
  w->WriteChars(kept.data(), static_cast<int>(kept.size()));
}

// Text that arrives while the window is closed is not shown here; opening the window prints what
// DebugText holds.
void DebugWinWrite(const char* text) {
  if (gDebugWin.Open && gDebugWin.Window) gDebugWin.Window->WriteText(text);
}
