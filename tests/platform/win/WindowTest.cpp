// Windows: frames and metrics, lifetimes, the frame's close protocol, painting and clipping.

#include "platform/win/ModalLoop.h"
#include "tests/platform/win/TestWindows.h"
#include "tests/support/PlatformFixture.h"

namespace {

using mgtest::TLogWindow;

// Tests on this fixture make their windows directly and pump the queue by hand with
// DispatchQueued. FrameTest below runs a whole application through Drive() instead.
class WindowTest : public mgtest::PlatformFixture {};

// Checks that three sources agree for each style: the metrics, AdjustWindowRectEx, and the client
// area of a real window. For the first case a 300x200 client grows to (-4, -23, 304, 204), so the
// window is made 308x227 and its client origin lands at (54, 83) on the screen.
TEST_F(WindowTest, FramesAgreeWithAdjustWindowRectAndSystemMetrics) {
  struct Case {
    const char* what;
    DWORD style;
    DWORD exStyle;
    int frame;    // each side
    int caption;  // above the client area, frame not counted
  };
  const Case cases[] = {
      {"terminal window style 0x10CC0000", 0x10CC0000, 0, 4, 19},
      {"captioned tool window", WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW, 3, 15},
      {"dialog frame, no caption", WS_POPUP | WS_VISIBLE | WS_DLGFRAME, 0, 3, 0},
      {"thin border", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 1, 0},
      {"modal frame", WS_POPUP | WS_VISIBLE | WS_CAPTION, WS_EX_DLGMODALFRAME, 3, 19},
      {"bare popup", WS_POPUP | WS_VISIBLE, 0, 0, 0},
  };
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), 3);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  EXPECT_EQ(GetSystemMetrics(SM_CYSMCAPTION), 15);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RECT r{0, 0, 300, 200};
    ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, FALSE, c.exStyle));
    EXPECT_EQ(r.left, -c.frame);
    EXPECT_EQ(r.right, 300 + c.frame);
    EXPECT_EQ(r.top, -c.frame - c.caption);
    EXPECT_EQ(r.bottom, 200 + c.frame);
    auto* w = new TLogWindow(nullptr, "w", c.style, 50, 60, r.right - r.left, r.bottom - r.top);
    // The constructor takes only the plain style, so the extended one has to be set before Create.
    // It must be the value given to AdjustWindowRectEx, or the window would get another frame than
    // the rectangle was computed for.
    w->Attr.ExStyle = c.exStyle;
    ASSERT_TRUE(w->Create());
    TRect client = w->GetClientRect();
    EXPECT_EQ(client.Width(), 300);
    EXPECT_EQ(client.Height(), 200);
    TPoint origin(0, 0);
    w->ClientToScreen(origin);
    EXPECT_EQ(origin.x, 50 + c.frame);
    EXPECT_EQ(origin.y, 60 + c.frame + c.caption);
    TPoint back = origin;
    w->ScreenToClient(back);
    EXPECT_EQ(back, TPoint(0, 0));
    platform::DeleteWindowObject(w);
  }
}

// A window class whose background is a system colour brush, (HBRUSH)(COLOR_x + 1), is reported and
// erases nothing, rather than take the stock object of the same value.
TEST_F(WindowTest, SystemColourClassBackgroundIsReported) {
  class TSysColorWindow : public TLogWindow {
   public:
    TSysColorWindow() : TLogWindow(nullptr, "sys", WS_POPUP | WS_VISIBLE, 20, 20, 60, 40) {}
    void GetWindowClass(WNDCLASS& wc) override {
      TLogWindow::GetWindowClass(wc);
      wc.hbrBackground = static_cast<HBRUSH>(15 + 1);  // COLOR_BTNFACE + 1
    }
  };
  // Sampled before the window exists, at a point inside the place it will take (20..80 by 20..60),
  // so the later comparison shows whether anything was drawn there.
  const platform::Pixel desk = PixelAt(40, 40);
  auto* w = new TSysColorWindow;
  // In a debug build the statement runs in a child process that must die with this message, so
  // here the window is never made. In a release build the statement simply runs in this process,
  // Create must succeed, and the pixel check below then looks at a real window.
  EXPECT_DEBUG_DEATH(EXPECT_TRUE(w->Create()), "window class background: system colour brush");
  mgtest::DispatchQueued();
  EXPECT_EQ(PixelAt(40, 40), desk) << "no erase, and no white stock brush either";
  platform::DeleteWindowObject(w);
}

// The dialog frame is 3 wide, so the parent's client area starts at (103, 103), and the child's
// (10, 20) becomes (113, 123) on the screen. The child's own frame takes 3 from each side, which
// leaves 44x34 of its 50x40. Made without an id, the child answers to id 0.
TEST_F(WindowTest, ChildPlacesAreInTheParentsClientArea) {
  auto* top = new TLogWindow(nullptr, "top", WS_POPUP | WS_VISIBLE | WS_DLGFRAME, 100, 100, 406, 306);
  auto* child = new TLogWindow(top, "child", WS_CHILD | WS_VISIBLE | WS_DLGFRAME, 10, 20, 50, 40);
  ASSERT_TRUE(top->Create());
  ASSERT_TRUE(child->HWindow) << "children made before the parent's window come with it";
  EXPECT_EQ(child->GetWindowRect(), TRect(113, 123, 163, 163));
  EXPECT_EQ(child->GetClientRect(), TRect(0, 0, 44, 34));
  EXPECT_EQ(GetParent(child->HWindow), top->HWindow);
  EXPECT_EQ(GetDlgItem(top->HWindow, 0), child->HWindow);
  platform::DeleteWindowObject(top);
}

TEST_F(WindowTest, LifetimeCleanupOrderAndDeferredDelete) {
  std::vector<std::string> log;
  // Writes one line when the window is cleaned up and one when the object is destroyed, all into a
  // shared log, so the order across several windows can be compared as one list. The log must
  // outlive the windows.
  struct TLifeWindow : TLogWindow {
    TLifeWindow(TWindow* p, const char* name, DWORD style, std::vector<std::string>* l)
        : TLogWindow(p, name, style, 0, 0, 100, 100), L(l) {
      OnCleanup = [this] { L->push_back(Title + " cleanup"); };
    }
    // HWindow tells whether the object goes while its window still exists. The expected lists hold
    // the plain "deleted" only, so each window has to be gone before its object's destructor runs.
    ~TLifeWindow() override { L->push_back(Title + (HWindow ? " deleted with a window" : " deleted")); }
    std::vector<std::string>* L;
  };
  auto* top = new TLifeWindow(nullptr, "top", WS_POPUP | WS_VISIBLE, &log);
  auto* child = new TLifeWindow(top, "child", WS_CHILD | WS_VISIBLE, &log);
  auto* grandchild = new TLifeWindow(child, "grandchild", WS_CHILD | WS_VISIBLE, &log);
  auto* popup = new TLifeWindow(top, "popup", WS_POPUP | WS_VISIBLE, &log);
  popup->SetFlag(wfDeleteOnClose);
  (void)grandchild;
  // One Create on the top window makes the windows of everything below it, the owned popup
  // included.
  ASSERT_TRUE(top->Create());
  ASSERT_TRUE(popup->HWindow);
  // A popup that deletes itself on close goes when its window does; the rest keep their objects.
  popup->Destroy();
  EXPECT_EQ(log, (std::vector<std::string>{"popup cleanup", "popup deleted"}));
  log.clear();
  // Destroying the top window ends every window below it; the child objects stay until the parent
  // object goes, and then go after its own destructor body, each child before its parent is gone.
  top->Destroy();
  EXPECT_EQ(log, (std::vector<std::string>{"top cleanup", "child cleanup", "grandchild cleanup"}));
  EXPECT_FALSE(child->HWindow);
  // Only the direct child is left in the list: the popup took itself out when it was deleted, and
  // the grandchild belongs to the child.
  EXPECT_EQ(top->Children().size(), 1u);
  log.clear();
  platform::DeleteWindowObject(top);
  EXPECT_EQ(log, (std::vector<std::string>{"top deleted", "child deleted", "grandchild deleted"}));
}

// The hook is stored in the window object it deletes. If the object went at once, the running
// lambda and its captures would be destroyed under it, so deletion has to wait for WindowProc to
// return.
TEST_F(WindowTest, DeleteFromOwnHandlerWaitsUntilTheHandlerReturns) {
  bool deleted = false;
  auto* w = new TLogWindow(nullptr, "w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  w->OnDelete = [&] { deleted = true; };
  ASSERT_TRUE(w->Create());
  bool aliveAfterDelete = false;
  w->Hook = [&, self = w](UINT msg, WPARAM, LPARAM) {
    // The hook sees every message the window gets, those sent while it is being destroyed too, so
    // all but WM_USER go on to default processing.
    if (msg != WM_USER) return false;
    platform::DeleteWindowObject(self);
    aliveAfterDelete = !deleted && !self->HWindow;  // window gone at once, object still here
    return true;
  };
  // SendMessage returns only after the handler has, so the deferred deletion must be complete by
  // the next lines without any pumping.
  SendMessage(w->HWindow, WM_USER, 0, 0);
  EXPECT_TRUE(aliveAfterDelete);
  EXPECT_TRUE(deleted);
}

// The frame of the program: closing it asks its client's CanClose and ends the run when it agrees.
class TClient : public TWindow {
 public:
  TClient() : TWindow(nullptr, nullptr) {}
  bool Agree = false;
  int Asked = 0;
  // Counts every request, refused ones too, so a test can tell "asked and refused" from "never
  // asked".
  bool CanClose() override {
    ++Asked;
    return Agree;
  }
  UINT LastKey = 0;
  int Focused = 0;
  void EvKeyDown(UINT key, UINT, UINT) override { LastKey = key; }
  void EvSetFocus(HWND) override { ++Focused; }
};

// Builds a frame at (100, 80) sized 400x300 around a TClient. The mouse tests depend on these
// numbers, and Client is kept so that tests can read what reached it.
class TTestApp : public TApplication {
 public:
  TClient* Client = nullptr;
  void InitMainWindow() override {
    Client = new TClient;
    auto* frame = new TFrameWindow(nullptr, "Test Frame", Client);
    frame->Attr.X = 100;
    frame->Attr.Y = 80;
    frame->Attr.W = 400;
    frame->Attr.H = 300;
    SetMainWindow(frame);
  }
  int Idles = 0;
  bool IdleAction(long) override {
    ++Idles;
    return true;  // asks for more: the loop waits all the same
  }
};

class FrameTest : public mgtest::PlatformFixture {
 protected:
  // Runs the test application on the window thread; it lives until the program ends.
  TTestApp* StartApp() {
    // The application is a local of this lambda, so the pointer StartApp returns is good only
    // while Run is going. Tests must read Client and Idles before they end the program. Reading
    // app_ straight after Start also relies on Start coming back only once the application is up.
    Drive().Start([this] {
      TTestApp a;
      app_ = &a;
      int code = a.Run();
      app_ = nullptr;
      return code;
    });
    return app_;
  }

 private:
  TTestApp* app_ = nullptr;
};

TEST_F(FrameTest, ClosingTheFrameAsksTheClientAndEndsTheRun) {
  TTestApp* app = StartApp();
  HWND frame = Drive().FindWindow(nullptr, "Test Frame");
  ASSERT_TRUE(frame);
  EXPECT_EQ(Drive().Focus(), app->Client->HWindow) << "the frame hands the focus to its client";
  RECT r = Drive().Rect(frame);
  // Steps in from the frame's top-right corner: past the border of 4, then 9 left and 8 down into
  // the caption. With the frame at (100, 80, 500, 380) this is (487, 92).
  POINT closeBox{r.right - 4 - 9, r.top + 4 + 8};
  Drive().Click(closeBox);
  EXPECT_EQ(app->Client->Asked, 1);
  EXPECT_FALSE(Drive().Finished()) << "the client said no";
  // The first click was refused, so the same run can now be closed for real.
  app->Client->Agree = true;
  Drive().CloseDesktopWindow();  // the desktop's close button asks the same way
  EXPECT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 0);
}

TEST_F(FrameTest, CaptionDragMovesAndBorderResizes) {
  TTestApp* app = StartApp();
  HWND frame = Drive().FindWindow(nullptr, "Test Frame");
  RECT r = Drive().Rect(frame);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 80);
  // Ten pixels below the top is past the border of 4 and inside the caption. The pointer goes 100
  // right and 50 down, and the whole rectangle shifts by as much with its size unchanged.
  Drive().Drag(POINT{r.left + 60, r.top + 10}, POINT{r.left + 160, r.top + 60});
  EXPECT_EQ(Drive().Rect(frame), (RECT{200, 130, 600, 430}));
  // The bottom-right corner makes it bigger; the client follows with WM_SIZE.
  r = Drive().Rect(frame);
  // The grip is 2 pixels inside the corner, on the border. Going from (598, 428) to (648, 448)
  // adds 50 to the width and 20 to the height, while the top-left corner stays.
  Drive().Drag(POINT{r.right - 2, r.bottom - 2}, POINT{r.right + 48, r.bottom + 18});
  EXPECT_EQ(Drive().Rect(frame), (RECT{200, 130, 650, 450}));
  TRect client = Drive().Get([&] { return app->Client->GetClientRect(); });
  // The new size is 450x320. Borders of 4 on both sides and a caption of 19 leave a client area of
  // 442x293.
  EXPECT_EQ(client.Width(), 450 - 8);
  EXPECT_EQ(client.Height(), 320 - 8 - 19);
  Drive().Key(VK_F5);
  EXPECT_EQ(app->Client->LastKey, VK_F5);
  EXPECT_GE(app->Idles, 1);
  // Alt+F4 asks to close the frame as its close box does.
  Drive().Call([] {
    // Only the key-down is delivered, so Alt is still held when F4 arrives.
    platform::DesktopEvent alt;
    alt.kind = platform::DesktopEvent::Kind::KeyDown;
    alt.vk = VK_MENU;
    platform::DeliverDesktopEvent(alt);
  });
  Drive().Key(VK_F4);
  // Agree is still false here, so the frame stays open and the test has to end the run with Quit.
  EXPECT_EQ(app->Client->Asked, 1);
  EXPECT_TRUE(Drive().Quit());
}

// A covers (100, 100)-(300, 250) and B covers (150, 150)-(350, 300), so the point (200, 200) lies
// in both and shows which is in front. Pixels read as 0xRRGGBB, whereas RGB() packs red into the
// lowest byte.
TEST_F(WindowTest, ClickedFrameComesToTheFrontAndPaintsOverTheOther) {
  auto* a = new TLogWindow(nullptr, "A", WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 200, 150);
  a->Background = RGB(255, 0, 0);
  auto* b = new TLogWindow(nullptr, "B", WS_POPUP | WS_VISIBLE | WS_CAPTION, 150, 150, 200, 150);
  b->Background = RGB(0, 0, 255);
  ASSERT_TRUE(a->Create());
  ASSERT_TRUE(b->Create());
  mgtest::DispatchQueued();
  EXPECT_EQ(PixelAt(200, 200), 0x0000FFu) << "B was made last and lies on top";
  EXPECT_EQ(GetActiveWindow(), b->HWindow);
  // Left of B's edge at 150, so the click can only land on A.
  mgtest::DesktopClick(110, 140);
  mgtest::DispatchQueued();
  EXPECT_EQ(GetActiveWindow(), a->HWindow);
  EXPECT_EQ(PixelAt(200, 200), 0xFF0000u);
  // Drawing through B's client DC never touches what A covers now.
  HDC dc = GetDC(b->HWindow);
  RECT all{0, 0, 200, 200};
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FillRect(dc, &all, green);
  DeleteObject(green);
  ReleaseDC(b->HWindow, dc);
  EXPECT_EQ(PixelAt(200, 200), 0xFF0000u);
  // Right of and below A, so this part of B is uncovered and does take the green.
  EXPECT_EQ(PixelAt(320, 280), 0x00FF00u);
  platform::DeleteWindowObject(a);
  platform::DeleteWindowObject(b);
}

// WM_PAINT is held back until the queue is otherwise empty, so a message posted after Invalidate
// still arrives first. The erase comes after WM_PAINT because it is sent while the paint is being
// processed.
TEST_F(WindowTest, PaintComesWhenNothingElseIsQueuedAndUpdateWindowIsSynchronous) {
  auto* w = new TLogWindow(nullptr, "w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  w->Background = RGB(0x80, 0x80, 0x80);
  ASSERT_TRUE(w->Create());
  mgtest::DispatchQueued();
  EXPECT_EQ(PixelAt(50, 50), 0x808080u) << "erased with the class brush";
  w->Log.clear();
  w->Invalidate();
  PostMessage(w->HWindow, WM_USER, 0, 0);
  mgtest::DispatchQueued();
  EXPECT_EQ(w->Messages(WM_PAINT, WM_USER), (std::vector<UINT>{WM_USER, WM_PAINT, WM_ERASEBKGND}));
  w->Log.clear();
  // With false for the erase flag the paint must come without WM_ERASEBKGND. UpdateWindow sends it
  // directly, so it is counted before anything is dispatched.
  w->InvalidateRect(TRect(0, 0, 10, 10), false);
  w->UpdateWindow();
  EXPECT_EQ(w->Count(WM_PAINT), 1);
  EXPECT_EQ(w->Count(WM_ERASEBKGND), 0);
  mgtest::DispatchQueued();
  EXPECT_EQ(w->Count(WM_PAINT), 1) << "the update region was used up";
  platform::DeleteWindowObject(w);
}

TEST_F(WindowTest, SetWindowPosFlags) {
  auto* w = new TLogWindow(nullptr, "w", WS_POPUP | WS_VISIBLE, 10, 20, 100, 50);
  auto* other = new TLogWindow(nullptr, "o", WS_POPUP | WS_VISIBLE, 500, 500, 10, 10);
  ASSERT_TRUE(w->Create());
  ASSERT_TRUE(other->Create());
  struct Case {
    const char* what;
    int x, y, cx, cy;
    UINT flags;
    RECT expect;
    bool visible;
  };
  // The cases build on each other: each starts from the rectangle the one before left. Values that
  // a flag switches off are given on purpose and must be ignored. "Size only" passes 0, 0 yet
  // stays at (30, 40) and ends at (90, 110).
  const Case cases[] = {
      {"move only", 30, 40, 1, 1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, {30, 40, 130, 90}, true},
      {"size only", 0, 0, 60, 70, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE, {30, 40, 90, 110}, true},
      {"hide", 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW, {30, 40, 90, 110}, false},
      {"show without moving", 5, 5, 5, 5, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE, {30, 40, 90, 110}, true},
      {"both", 1, 2, 3, 4, SWP_NOZORDER | SWP_NOACTIVATE, {1, 2, 4, 6}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    w->Log.clear();
    // The 0 passed here equals HWND_TOP, so only SWP_NOZORDER keeps the window from being raised
    // in these calls.
    ASSERT_TRUE(w->SetWindowPos(0, c.x, c.y, c.cx, c.cy, c.flags));
    EXPECT_EQ(w->GetWindowRect(), TRect(c.expect));
    EXPECT_EQ(w->IsWindowVisible(), c.visible);
    bool sized = !(c.flags & SWP_NOSIZE);
    EXPECT_EQ(w->Count(WM_SIZE), sized ? 1 : 0);
  }
  EXPECT_EQ(GetTopWindow(0), other->HWindow) << "SWP_NOACTIVATE and SWP_NOZORDER keep the order";
  w->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetTopWindow(0), w->HWindow);
  platform::DeleteWindowObject(w);
  platform::DeleteWindowObject(other);
}

}  // namespace

namespace {

TEST_F(FrameTest, OneIdleActionEachTimeTheQueueIsEmptiedAndNoSpinning) {
  TTestApp* app = StartApp();
  int idles = Drive().Get([&] { return app->Idles; });
  EXPECT_GE(idles, 1);
  // All three messages are posted within one Call, so the loop finds them together and empties its
  // queue once.
  Drive().Call([&] {
    HWND client = app->Client->HWindow;
    for (int i = 0; i < 3; ++i) PostMessage(client, WM_USER, 0, 0);
  });
  EXPECT_EQ(Drive().Get([&] { return app->Idles; }), idles + 1) << "three posts, one emptied queue";
  Drive().Advance(5000);  // nothing is due: the loop waits instead of asking again
  EXPECT_EQ(Drive().Get([&] { return app->Idles; }), idles + 1);
  EXPECT_TRUE(Drive().Quit());
}

TEST_F(FrameTest, CloseBoxLetGoElsewhereClosesNothing) {
  TTestApp* app = StartApp();
  HWND frame = Drive().FindWindow(nullptr, "Test Frame");
  RECT r = Drive().Rect(frame);
  POINT closeBox{r.right - 4 - 9, r.top + 4 + 8};
  Drive().Press(closeBox);
  Drive().MouseMove(POINT{closeBox.x - 100, closeBox.y + 50});
  // Let go at (387, 142), below the caption and well away from the box. A close needs both the
  // press and the release on it.
  Drive().Release(POINT{closeBox.x - 100, closeBox.y + 50});
  EXPECT_EQ(app->Client->Asked, 0);
  EXPECT_EQ(Drive().Rect(frame), r) << "a press on the close box is no drag";
  EXPECT_TRUE(Drive().Quit());
}

TEST_F(WindowTest, MaximisedFrameFillsTheScreenWithItsBordersOutside) {
  auto* client = new TLogWindow(nullptr, "client", 0, 0, 0, 0, 0);
  auto* frame = new TFrameWindow(nullptr, "Max", client);
  ASSERT_TRUE(frame->Create());
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  // The border of 4 hangs over each edge of the 1280x1024 screen. Only the caption then takes room
  // from the client area, leaving 1280x1005.
  EXPECT_EQ(frame->GetWindowRect(), TRect(-4, -4, 1284, 1028));
  EXPECT_EQ(frame->GetClientRect(), TRect(0, 0, 1280, 1024 - GetSystemMetrics(SM_CYCAPTION)));
  EXPECT_EQ(client->GetClientRect(), frame->GetClientRect()) << "the client fills the frame";
  EXPECT_GE(client->Count(WM_SIZE), 1);
  mgtest::DesktopClick(300, 8);
  // One event is reused for press, move and release, and its fields carry over, so the button is
  // released at (400, 200), where the move ended.
  platform::DesktopEvent move;
  move.kind = platform::DesktopEvent::Kind::ButtonDown;
  move.x = 300;
  move.y = 8;
  platform::DeliverDesktopEvent(move);
  move.kind = platform::DesktopEvent::Kind::MouseMove;
  move.x = 400;
  move.y = 200;
  platform::DeliverDesktopEvent(move);
  move.kind = platform::DesktopEvent::Kind::ButtonUp;
  platform::DeliverDesktopEvent(move);
  EXPECT_EQ(frame->GetWindowRect(), TRect(-4, -4, 1284, 1028)) << "a maximised frame does not move";
  // A tool window owned by the frame stays above it when the frame is clicked.
  auto* tool = new TLogWindow(frame, "tool", WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 100, 60);
  tool->Attr.ExStyle = WS_EX_TOOLWINDOW;
  ASSERT_TRUE(tool->Create());
  // Outside the tool window, so the frame becomes active. Being active does not put it on top of a
  // window it owns.
  mgtest::DesktopClick(600, 600);
  EXPECT_EQ(GetActiveWindow(), frame->HWindow);
  EXPECT_EQ(GetTopWindow(0), tool->HWindow);
  platform::DeleteWindowObject(frame);
  EXPECT_EQ(platform::LiveWindowCount(), 0) << "owned windows go with their owner";
}

// A pop-up made with a child window as its parent is owned by the child's top-level window, so a
// click in the child (which activates the frame) leaves the pop-up in front, and the frame's end
// takes it along.
TEST_F(WindowTest, PopupOfAChildIsOwnedByItsTopLevelWindow) {
  auto* client = new TLogWindow(nullptr, "client", 0, 0, 0, 0, 0);
  auto* frame = new TFrameWindow(nullptr, "Frame", client);
  ASSERT_TRUE(frame->Create());
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  auto* inner = new TLogWindow(client, "inner", WS_CHILD | WS_VISIBLE, 0, 0, 400, 400);
  ASSERT_TRUE(inner->Create());
  struct Case {
    const char* what;
    TWindow* parent;
  };
  // Both parents must lead to the same owner, the frame. The click at (300, 300) misses the tool
  // window and falls within inner in both rounds, so it is a child that is clicked each time.
  for (const Case& c : {Case{"of the frame's client", client}, Case{"of a child of the client", inner}}) {
    SCOPED_TRACE(c.what);
    auto* tool = new TLogWindow(c.parent, "tool", WS_POPUP | WS_VISIBLE | WS_CAPTION, 100, 100, 100, 60);
    ASSERT_TRUE(tool->Create());
    EXPECT_EQ(GetWindow(tool->HWindow, GW_OWNER), frame->HWindow);
    mgtest::DesktopClick(300, 300);
    mgtest::DispatchQueued();
    EXPECT_EQ(GetActiveWindow(), frame->HWindow);
    EXPECT_EQ(GetTopWindow(0), tool->HWindow) << "still in front of the frame";
    EXPECT_EQ(GetWindow(tool->HWindow, GW_HWNDNEXT), frame->HWindow);
    // The first tool window has to go before the second round, which expects the frame directly
    // beneath the new one.
    if (c.parent == client) platform::DeleteWindowObject(tool);  // the last one goes with the frame
  }
  platform::DeleteWindowObject(frame);
  EXPECT_EQ(platform::LiveWindowCount(), 0) << "owned windows go with their owner";
}

}  // namespace
