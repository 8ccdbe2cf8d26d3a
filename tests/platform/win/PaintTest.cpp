// Scrolling a window's pixels, the caret, and scroll bars of a frame.

#include "tests/platform/win/TestWindows.h"
#include "tests/support/PlatformFixture.h"

namespace {

using mgtest::TLogWindow;

// Compares the pixels on the screen with what the windows drew, where PixelAt gives 0xRRGGBB.
class PaintTest : public mgtest::PlatformFixture {
 protected:
  // Draws through GetDC and outside any paint message, so a later repaint is easy to tell: it puts
  // the background colour over this one.
  void FillClient(HWND hwnd, RECT r, COLORREF c) {
    HDC dc = GetDC(hwnd);
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(hwnd, dc);
  }
};

TEST_F(PaintTest, ScrollWindowMovesWhatShowsAndRepaintsWhatCameFromUnderOthers) {
  auto* w = new TLogWindow(nullptr, "w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  w->Background = RGB(255, 255, 255);
  // Hides x 60 to 99 and y 0 to 19 of the first window.
  auto* cover = new TLogWindow(nullptr, "cover", WS_POPUP | WS_VISIBLE, 60, 0, 60, 20);
  cover->Background = RGB(0, 0, 0);
  ASSERT_TRUE(w->Create());
  ASSERT_TRUE(cover->Create());
  // The first paints must be over before the red is drawn, or they would wipe it out.
  mgtest::DispatchQueued();
  FillClient(w->HWindow, RECT{0, 0, 100, 100}, RGB(255, 0, 0));  // red where it shows
  FillClient(w->HWindow, RECT{0, 50, 100, 60}, RGB(0, 0, 255));  // a blue band at y 50
  w->Log.clear();
  // The band at y 50 to 59 lands on 80 to 89, and what was at y 45 lands on 75.
  w->ScrollWindow(0, 30);
  EXPECT_EQ(PixelAt(10, 85), 0x0000FFu) << "the band moved down by 30";
  EXPECT_EQ(PixelAt(10, 75), 0xFF0000u);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(w->HWindow, &update, FALSE));
  // The strip uncovered at the top, and what came from under the covering window, repaint.
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(w->HWindow, rgn, FALSE);
  EXPECT_TRUE(PtInRegion(rgn, 30, 10));
  // This point would be filled from 70, 10, which the cover hid. The point 10, 40 comes from 10,
  // 10, which was in view, so it is copied and needs no repaint.
  EXPECT_TRUE(PtInRegion(rgn, 70, 40)) << "pixels that lay under the other window are not copied";
  EXPECT_FALSE(PtInRegion(rgn, 10, 40));
  EXPECT_FALSE(PtInRegion(rgn, 10, 85));
  DeleteObject(rgn);
  mgtest::DispatchQueued();
  EXPECT_EQ(PixelAt(30, 10), 0xFFFFFFu) << "the strip was painted with the background";
  EXPECT_EQ(PixelAt(70, 40), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(70, 5), 0x000000u) << "the cover still shows on top";
  platform::DeleteWindowObject(w);
  platform::DeleteWindowObject(cover);
}

TEST_F(PaintTest, CaretInvertsItsBoxWhileShown) {
  auto* w = new TLogWindow(nullptr, "w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  w->Background = RGB(255, 255, 255);
  ASSERT_TRUE(w->Create());
  mgtest::DispatchQueued();
  // 2 wide and 10 high: at 20, 30 it takes x 20 and 21 and y 30 to 39, so 21, 39 is its last pixel
  // and 22, 30 lies just outside.
  ASSERT_TRUE(CreateCaret(w->HWindow, 0, 2, 10));
  SetCaretPos(20, 30);
  EXPECT_EQ(PixelAt(20, 30), 0xFFFFFFu) << "hidden until shown";
  ShowCaret(w->HWindow);
  EXPECT_EQ(PixelAt(20, 30), 0x000000u);
  EXPECT_EQ(PixelAt(21, 39), 0x000000u);
  EXPECT_EQ(PixelAt(22, 30), 0xFFFFFFu);
  SetCaretPos(50, 30);
  EXPECT_EQ(PixelAt(20, 30), 0xFFFFFFu) << "moving takes it away from the old place";
  EXPECT_EQ(PixelAt(50, 30), 0x000000u);
  w->Invalidate();
  mgtest::DispatchQueued();  // painting hides it while it paints and shows it again
  EXPECT_EQ(PixelAt(50, 30), 0x000000u);
  HideCaret(w->HWindow);
  EXPECT_EQ(PixelAt(50, 30), 0xFFFFFFu);
  DestroyCaret();
  platform::DeleteWindowObject(w);
}

TEST_F(PaintTest, ScrollBarsComeWithARangeAndSendTheirCodes) {
  auto* w = new TLogWindow(nullptr, "term", 0x10CC0000, 100, 100, 300, 200);
  ASSERT_TRUE(w->Create());
  TRect before = w->GetClientRect();
  SetScrollRange(w->HWindow, SB_VERT, 0, 100, TRUE);
  TRect with = w->GetClientRect();
  EXPECT_EQ(with.Width(), before.Width() - GetSystemMetrics(SM_CXVSCROLL));
  // One message came from creating the window and one from the bar appearing.
  EXPECT_EQ(w->Count(WM_SIZE), 2) << "the client area shrank";
  mgtest::DispatchQueued();
  RECT c;
  GetClientRect(w->HWindow, &c);
  // All three lie 8 pixels to the right of the client area, on the bar: the arrow at each end, and
  // the track between the thumb and the lower arrow, as the position is still 0.
  POINT top{c.right + 8, 8}, bottom{c.right + 8, c.bottom - 8}, track{c.right + 8, c.bottom - 30};
  ClientToScreen(w->HWindow, &top);
  ClientToScreen(w->HWindow, &bottom);
  ClientToScreen(w->HWindow, &track);
  struct Case {
    POINT at;
    UINT code;
  };
  for (const Case& k : {Case{top, SB_LINEUP}, Case{bottom, SB_LINEDOWN}, Case{track, SB_PAGEDOWN}}) {
    // Makes Log[0] the first message that this click caused.
    w->Log.clear();
    mgtest::DesktopClick(k.at.x, k.at.y);
    ASSERT_GE(w->Count(WM_VSCROLL), 1);
    EXPECT_EQ(LOWORD(w->Log[0].wParam), k.code);
  }
  SetScrollPos(w->HWindow, SB_VERT, 150, TRUE);
  EXPECT_EQ(GetScrollPos(w->HWindow, SB_VERT), 100) << "held inside the range";
  SetScrollRange(w->HWindow, SB_VERT, 0, 0, TRUE);
  EXPECT_EQ(w->GetClientRect().Width(), before.Width()) << "an empty range removes the bar";
  platform::DeleteWindowObject(w);
}

}  // namespace
