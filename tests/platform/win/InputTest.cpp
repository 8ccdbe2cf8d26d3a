// Input: double clicks, capture, focus, disabled windows, keys and typed text, and the driver's
// turn-taking with a modal box.

#include <chrono>
#include <thread>

#include "platform/win/EndSession.h"
#include "platform/win/ModalLoop.h"
#include "tests/platform/win/TestWindows.h"
#include "tests/support/PlatformFixture.h"

namespace {

using mgtest::TLogWindow;
using platform::DesktopEvent;

// Feeds desktop events to windows in two ways. Some tests create windows directly and must call
// DispatchQueued before they look at a log; the others start a program with Drive() and reach its
// state through the driver's calls.
class InputTest : public mgtest::PlatformFixture {
 protected:
  void Send(DesktopEvent::Kind kind, int x, int y, int button = 0) {
    DesktopEvent ev;
    ev.kind = kind;
    ev.x = x;
    ev.y = y;
    ev.button = button;
    platform::DeliverDesktopEvent(ev);
  }
  void Click(int x, int y) { mgtest::DesktopClick(x, y); }
  void KeyDown(UINT vk, UINT state = 0) {
    DesktopEvent ev;
    ev.kind = DesktopEvent::Kind::KeyDown;
    ev.vk = vk;
    ev.keyState = state;
    platform::DeliverDesktopEvent(ev);
  }
  // The range takes in WM_LBUTTONUP too, as its number lies between the two given, so the result
  // shows presses and releases in order.
  std::vector<UINT> Buttons(TLogWindow* w) { return w->Messages(WM_LBUTTONDOWN, WM_LBUTTONDBLCLK); }
};

TEST_F(InputTest, DoubleClickOnlyForClassesThatAskWithinTimeAndDistance) {
  // The windows lie side by side, so the x of a click picks the target: 50 hits dbl, 250 hits
  // plain.
  auto* dbl = new TLogWindow(nullptr, "dbl", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, CS_DBLCLKS);
  auto* plain = new TLogWindow(nullptr, "plain", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100, 0);
  ASSERT_TRUE(dbl->Create());
  ASSERT_TRUE(plain->Create());
  struct Case {
    const char* what;
    TLogWindow* w;
    int x2;  // where the second click lands
    std::uint64_t gapMs;
    bool doubled;
  };
  // The rows pin both limits: 500 ms still doubles and 600 does not; a shift of 2 pixels (50 to
  // 52) still doubles and 3 does not.
  const Case cases[] = {
      {"class with CS_DBLCLKS", dbl, 50, 100, true},
      {"class without", plain, 250, 100, false},
      {"too slow", dbl, 50, 600, false},
      {"too far", dbl, 53, 100, false},
      {"just near enough", dbl, 52, 500, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::Clock::Get().Advance(10000);  // no double click with the case before
    int x1 = c.w == plain ? 250 : 50;
    c.w->Log.clear();
    Click(x1, 50);
    platform::Clock::Get().Advance(c.gapMs);
    Click(c.x2, 50);
    mgtest::DispatchQueued();
    // The double-click message takes the place of the second WM_LBUTTONDOWN; it does not come in
    // addition to it.
    UINT second = c.doubled ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    EXPECT_EQ(Buttons(c.w), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, second, WM_LBUTTONUP}));
  }
  // A third quick click is a plain press again.
  dbl->Log.clear();
  platform::Clock::Get().Advance(10000);
  // The clock stands still between these three clicks, so time and distance would allow another
  // double. The second click has used up the pair, which is why the third starts afresh.
  Click(50, 50);
  Click(50, 50);
  Click(50, 50);
  mgtest::DispatchQueued();
  EXPECT_EQ(Buttons(dbl), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                              WM_LBUTTONDOWN, WM_LBUTTONUP}));
  platform::DeleteWindowObject(dbl);
  platform::DeleteWindowObject(plain);
}

TEST_F(InputTest, CaptureTakesTheMouseWhereverItGoes) {
  auto* a = new TLogWindow(nullptr, "a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  auto* b = new TLogWindow(nullptr, "b", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
  ASSERT_TRUE(a->Create());
  ASSERT_TRUE(b->Create());
  a->SetCapture();
  // The point lies over b, but a holds the capture. As a is a borderless popup at 0,0, its client
  // coordinates equal the desktop's.
  Send(DesktopEvent::Kind::MouseMove, 250, 40);
  mgtest::DispatchQueued();
  ASSERT_EQ(a->Count(WM_MOUSEMOVE), 1);
  EXPECT_EQ(b->Count(WM_MOUSEMOVE), 0);
  mgtest::Seen move{};
  for (auto& s : a->Log)
    if (s.msg == WM_MOUSEMOVE) move = s;
  EXPECT_EQ(GET_X_LPARAM(move.lParam), 250);  // a's client coordinates, outside its client area
  EXPECT_EQ(GET_Y_LPARAM(move.lParam), 40);
  a->ReleaseCapture();
  // Nothing is dispatched between the release and this check, so the notice must reach the window
  // during ReleaseCapture itself.
  EXPECT_EQ(a->Count(WM_CAPTURECHANGED), 1);
  Send(DesktopEvent::Kind::MouseMove, 260, 40);
  mgtest::DispatchQueued();
  EXPECT_EQ(b->Count(WM_MOUSEMOVE), 1);
  platform::DeleteWindowObject(a);
  platform::DeleteWindowObject(b);
}

TEST_F(InputTest, DisabledWindowsTakeNoInputAndKeysGoToTheFocus) {
  auto* top = new TLogWindow(nullptr, "top", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200);
  auto* edit = new TLogWindow(top, "edit", WS_CHILD | WS_VISIBLE, 10, 10, 100, 30);
  auto* off = new TLogWindow(top, "off", WS_CHILD | WS_VISIBLE | WS_DISABLED, 150, 10, 100, 30);
  // Creating top also creates the two children built with it as parent; their handles are used
  // below without a Create call of their own.
  ASSERT_TRUE(top->Create());
  Click(160, 20);  // on the disabled child: its parent takes the click
  mgtest::DispatchQueued();
  EXPECT_EQ(off->Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(top->Count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(SetFocus(off->HWindow), 0u) << "a disabled window cannot take the focus";
  edit->SetFocus();
  EXPECT_EQ(GetFocus(), edit->HWindow);
  EXPECT_EQ(edit->Count(WM_SETFOCUS), 1);
  KeyDown(VK_RETURN);
  DesktopEvent text;
  text.kind = DesktopEvent::Kind::Text;
  text.text = "a\xC3\xA9\xE2\x82\xAC\xE4\xB8\x80";  // a, e-acute, euro sign, a character 1252 lacks
  platform::DeliverDesktopEvent(text);
  mgtest::DispatchQueued();
  std::vector<WPARAM> chars;
  for (auto& s : edit->Log)
    if (s.msg == WM_CHAR) chars.push_back(s.wParam);
  // The 13 comes from the Return key, which gives a WM_CHAR besides its WM_KEYDOWN. The UTF-8 text
  // is turned into code page 1252, one message per character: C3 A9 becomes E9 and E2 82 AC
  // becomes 80. The last character has no place there and sends nothing.
  EXPECT_EQ(chars, (std::vector<WPARAM>{13, 'a', 0xE9, 0x80}));
  EXPECT_EQ(edit->Count(WM_KEYDOWN), 1);
  // Disabling the focus window takes the focus away; keys then go to the active window.
  edit->EnableWindow(false);
  EXPECT_EQ(GetFocus(), 0u);
  EXPECT_EQ(edit->Count(WM_KILLFOCUS), 1);
  KeyDown('X');
  mgtest::DispatchQueued();
  EXPECT_EQ(edit->Count(WM_KEYDOWN), 1);
  EXPECT_EQ(top->Count(WM_KEYDOWN), 1);
  // A disabled top-level window takes no clicks at all.
  top->EnableWindow(false);
  // This point is below both children, which end at y 40, so only top could take the click. Its
  // count stays at the 1 from the first click.
  Click(50, 100);
  mgtest::DispatchQueued();
  EXPECT_EQ(top->Count(WM_LBUTTONDOWN), 1);
  platform::DeleteWindowObject(top);
}

// A window whose click opens a modal box, as the game's question boxes do.
class TBoxOpener : public TWindow {
 public:
  TBoxOpener() : TWindow(nullptr, "Opener") {
    Attr.Style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    Attr.X = 100;
    Attr.Y = 100;
    Attr.W = 300;
    Attr.H = 200;
  }
  int Returned = 0;
  bool BoxClosed = false;
  // Does not return until the box is done: the nested loop runs inside this handler, and Returned
  // goes up only after it. A test can therefore tell an open box (0) from a finished one (1).
  void EvLButtonDown(UINT, const TPoint&) override {
    auto* box = new mgtest::TLogWindow(this, "Box", WS_POPUP | WS_VISIBLE | WS_CAPTION, 150, 150, 120, 80);
    box->SetFlag(wfDeleteOnClose);
    box->Hook = [this](UINT msg, WPARAM, LPARAM) {
      if (msg == WM_LBUTTONDOWN) BoxClosed = true;
      return false;
    };
    box->Create();
    EnableWindow(false);
    // The box is flagged to be deleted on close, so the handle is kept and the object pointer is
    // not used after the loop.
    HWND h = box->HWindow;
    // The loop can also end with BoxClosed still false, when the session ends. The lines below
    // then run as well.
    platform::RunModalLoop([&] { return BoxClosed; });
    // The owner is enabled before the box is destroyed, so that it can become active again;
    // Windows does not activate a disabled window.
    EnableWindow(true);
    DestroyWindow(h);
    ++Returned;
  }
};

TEST_F(InputTest, ClickThatOpensAModalBoxReturnsWithTheBoxOpen) {
  TBoxOpener* opener = nullptr;
  Drive().Start([&] {
    opener = new TBoxOpener;
    opener->Create();
    int code = mgtest::RunMessageLoop();
    platform::DeleteWindowObject(opener);
    return code;
  });
  HWND openerWnd = Drive().FindWindow(nullptr, "Opener");
  ASSERT_TRUE(openerWnd);
  Drive().ClickWindow(openerWnd, POINT{10, 10});
  HWND box = Drive().FindWindow(nullptr, "Box");
  ASSERT_TRUE(box) << "the click returned before the box was open";
  // Zero shows that the handler is still inside its modal loop although ClickWindow has come back.
  EXPECT_EQ(Drive().Get([&] { return opener->Returned; }), 0);
  EXPECT_FALSE(Drive().IsEnabled(openerWnd));
  EXPECT_EQ(Drive().Active(), box);
  Drive().ClickWindow(openerWnd, POINT{10, 10});  // the disabled owner takes nothing
  EXPECT_TRUE(Drive().Exists(box));
  Drive().ClickWindow(box);
  EXPECT_FALSE(Drive().Exists(box));
  EXPECT_EQ(Drive().Get([&] { return opener->Returned; }), 1);
  EXPECT_TRUE(Drive().IsEnabled(openerWnd));
  // PostQuitMessage acts on the queue of the calling thread, so it is run through the driver. Its
  // 3 is returned by the message loop and then by the program's function, and ends up as ExitCode.
  Drive().Call([] { PostQuitMessage(3); });
  EXPECT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 3);
}

// The session's end (SIGTERM, taken by the program) wakes a program that waits in a box between the
// driver's calls: it ends by itself, with no call made.
TEST_F(InputTest, TheSessionsEndReachesAProgramWaitingInABoxBetweenTheDriversCalls) {
  int returned = -1;
  Drive().Start([&] {
    auto* opener = new TBoxOpener;
    opener->Create();
    int code = mgtest::RunMessageLoop();
    // Copied out before the opener is deleted, so that the test can read it once the program has
    // finished.
    returned = opener->Returned;
    platform::DeleteWindowObject(opener);
    return code;
  });
  HWND openerWnd = Drive().FindWindow(nullptr, "Opener");
  ASSERT_TRUE(openerWnd);
  Drive().ClickWindow(openerWnd, POINT{10, 10});
  ASSERT_TRUE(Drive().FindWindow(nullptr, "Box"));
  // The request comes from a thread of its own, so it has to wake the waiting program across
  // threads. The join makes sure that it has been made before the wait below starts.
  std::thread([] { platform::RequestEndSession(); }).join();
  // This is real time, not the driver's virtual clock. The limit turns a program that never wakes
  // into a failure and not into a hanging test.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Drive().Finished() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(Drive().Finished()) << "still waiting in the box";
  EXPECT_EQ(Drive().ExitCode(), 0);
  EXPECT_EQ(returned, 1) << "the box's loop was given up";
}

TEST_F(InputTest, DriverMovesVirtualTimeThroughTimersAndRunsUntilIdle) {
  mgtest::TLogWindow* w = nullptr;
  Drive().Start([&] {
    w = new mgtest::TLogWindow(nullptr, "Timed", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    w->Create();
    w->SetTimer(1, 100);
    mgtest::RunMessageLoop();
    w->KillTimer(1);
    platform::DeleteWindowObject(w);
    return 0;
  });
  EXPECT_EQ(Drive().Now(), 0u) << "time stands still until the test moves it";
  // With a period of 100 the timer is due at 100, 200 and 300, so 350 gives three messages; the
  // next is due at 400.
  Drive().Advance(350);
  EXPECT_EQ(Drive().Now(), 350u);
  EXPECT_EQ(Drive().Get([&] { return w->Count(WM_TIMER); }), 3);
  // A periodic timer does not keep RunUntilIdle going.
  Drive().Call([&] { PostMessage(w->HWindow, WM_USER, 0, 0); });
  EXPECT_TRUE(Drive().RunUntilIdle());
  EXPECT_EQ(Drive().Get([&] { return w->Count(WM_USER); }), 1);
  // Handling the posted message must not move the clock, or timer ticks would slip in.
  EXPECT_EQ(Drive().Now(), 350u);
  // RunUntil moves virtual time by itself, here through seven more ticks from 400 to 1000, and
  // stops at the moment the tenth arrives.
  EXPECT_TRUE(Drive().RunUntil([&] { return w->Count(WM_TIMER) == 10; }));
  EXPECT_EQ(Drive().Now(), 1000u);
  EXPECT_TRUE(Drive().Quit());
}

}  // namespace
