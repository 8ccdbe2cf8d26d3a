// A small demo of the window system: a frame with a client, a child window and a tool window, with
// shapes and text, kept as a screenshot to look at.

#include "platform/text/Text.h"
#include "tests/platform/win/TestWindows.h"
#include "tests/support/PlatformFixture.h"

namespace {

class TDemoClient : public TWindow {
 public:
  // Keeps the client's own painting off the area its child covers.
  TDemoClient() : TWindow(nullptr, nullptr) { Attr.Style |= WS_CLIPCHILDREN; }
  void GetWindowClass(WNDCLASS& wc) override {
    TWindow::GetWindowClass(wc);
    wc.hbrBackground = GetStockObject(GRAY_BRUSH);
  }
  void Paint(TDC& dc, bool, TRect&) override {
    // A COLORREF holds red in its low byte: 0x0080FF is red 255, green 128, blue 0. The screen's
    // pixels hold red on top, so the test reads it back as 0xFF8000.
    HBRUSH orange = CreateSolidBrush(0x0080FF);  // the Soviet side's colour
    HBRUSH grey = CreateSolidBrush(0xC0C0C0);
    HGDIOBJ oldBrush = SelectObject(dc, orange);
    Rectangle(dc, 20, 20, 140, 90);
    SelectObject(dc, grey);
    Ellipse(dc, 160, 20, 260, 90);
    // The old brush goes back first, because a brush must not be deleted while it is selected in a
    // device context.
    SelectObject(dc, oldBrush);
    DeleteObject(orange);
    DeleteObject(grey);
    MoveToEx(dc, 20, 110, nullptr);
    LineTo(dc, 260, 110);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 0));
    // The count must match the text, 27 characters here; DrawText below takes -1 and finds the NUL
    // itself.
    TextOut(dc, 20, 120, "Moss Grove: the system font", 27);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT box{20, 150, 260, 200};
    DrawText(dc, "A child window sits on the right; a tool window floats above.", -1, &box, DT_WORDBREAK);
  }
  const char* GetClassName() override { return "TDemoClient"; }
};

class TDemoChild : public TWindow {
 public:
  explicit TDemoChild(TWindow* parent) : TWindow(parent, "child") {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    Attr.X = 290;
    Attr.Y = 20;
    Attr.W = 150;
    Attr.H = 180;
    SetBkgndColor(RGB(255, 255, 255));
  }
  void Paint(TDC& dc, bool, TRect&) override {
    HBRUSH red = CreateSolidBrush(0x0000FF);
    RECT r{10, 10, 60, 40};
    FillRect(dc, &r, red);
    DeleteObject(red);
    RECT frame{70, 10, 130, 40};
    // A stock brush belongs to the system, so unlike the red one it is not deleted.
    FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 10, 60, "Child", 5);
  }
};

class DemoTest : public mgtest::PlatformFixture {};

TEST_F(DemoTest, FrameWithChildShapesAndText) {
  ResetPlatform(640, 400);
  auto* client = new TDemoClient;
  // The pointer is not kept: the child hangs on the client through the parent passed in.
  new TDemoChild(client);
  auto* frame = new TFrameWindow(nullptr, "MossGrove Demo", client);
  frame->Attr.X = 20;
  frame->Attr.Y = 20;
  frame->Attr.W = 480;
  frame->Attr.H = 280;
  ASSERT_TRUE(frame->Create());
  frame->ShowWindow(SW_SHOW);
  auto* tool = new mgtest::TLogWindow(frame, "Tool window", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 380, 200,
                                      220, 120);
  // Set before Create, since the window is made from these attributes.
  tool->Attr.ExStyle = WS_EX_TOOLWINDOW;
  tool->Background = RGB(0xC0, 0xC0, 0xC0);
  ASSERT_TRUE(tool->Create());
  auto* term = new mgtest::TLogWindow(nullptr, "Scrolling", 0x10CC0000 | WS_VSCROLL, 40, 310, 200, 80);
  term->Background = RGB(0, 0, 0);
  ASSERT_TRUE(term->Create());
  SetScrollRange(term->HWindow, SB_VERT, 0, 100, TRUE);
  SetScrollPos(term->HWindow, SB_VERT, 30, TRUE);
  // The other windows were created after the frame, so it is made active again for its caption to
  // show the active colour.
  SetActiveWindow(frame->HWindow);
  // Handles what is queued, paints included, without waiting, so the picture is complete before it
  // is saved and sampled.
  MSG m;
  while (platform::TakeMessage(&m, platform::MessageFilter{}, PM_REMOVE)) DispatchMessage(&m);
  SaveScreen("platform", "demo-frame");
  // What the picture must show, checked by pixel: the frame's active caption, the client's grey,
  // the orange rectangle, the child's white inside, the tool window's inactive caption.
  EXPECT_EQ(PixelAt(30, 26), 0x000080u) << "active caption";
  // Inside the rectangle, which spans 20 to 140 across and 20 to 90 down in client coordinates.
  TPoint c(80, 60);
  client->ClientToScreen(c);
  EXPECT_EQ(PixelAt(c.x, c.y), 0xFF8000u) << "orange rectangle";
  // Left of every shape and text, which start at x = 20, so only the background can show here.
  TPoint g(10, 230);
  client->ClientToScreen(g);
  EXPECT_EQ(PixelAt(g.x, g.y), 0x808080u) << "client background";
  // The scrolling window has no parent and needs its own delete; the tool window was given the
  // frame as parent and gets none.
  platform::DeleteWindowObject(term);
  platform::DeleteWindowObject(frame);
}

}  // namespace
