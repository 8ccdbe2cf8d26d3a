// The wait point on the real clock: how long it may block and what ends it. A screen that does the
// blocking records each wait it is asked for instead of waiting.

#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/screen/SdlScreen.h"
#include "tests/platform/win/TestWindows.h"
#include "tests/support/PlatformFixture.h"

namespace {

using platform::Clock;

class RecordingScreen : public platform::HeadlessScreen {
 public:
  RecordingScreen() : HeadlessScreen(320, 200) {}
  bool WaitsForEvents() const override { return true; }
  bool WaitForEvents(std::int64_t timeoutMs) override {
    waits.push_back(timeoutMs);
    return false;
  }
  std::int64_t MsUntilFrame() const override { return heldFrame; }
  std::vector<std::int64_t> waits;
  std::int64_t heldFrame = -1;
};

class WaitTest : public mgtest::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    platform::SetScreen(&recorder_);
  }
  void TearDown() override {
    Clock::Get().UseVirtual(0);
    platform::SetScreen(&Screen());
    PlatformFixture::TearDown();
  }
  RecordingScreen recorder_;
};

TEST_F(WaitTest, NoWaitOutlastsTheNextTimerOrAFrameAndNothingDueMeansNoTimeout) {
  struct Case {
    const char* what;
    UINT timerMs;            // 0: no timer
    bool peek;               // an empty PeekMessage rather than a loop's wait point
    std::int64_t heldFrame;  // the screen holds changes back for this long (-1: none)
    std::int64_t lo, hi;     // the wait asked for lies in [lo, hi]; -1, -1: no timeout at all
  };
  const Case cases[] = {
      {"idle with nothing due blocks until an event", 0, false, -1, -1, -1},
      {"a loop's wait ends at its next timer", 60000, false, -1, 30000, 60000},
      {"held-back changes end the wait at the next frame", 0, false, 7, 0, 7},
      {"an empty poll waits one frame at most", 0, true, -1, 0, platform::kFrameMs},
      {"an empty poll waits no longer with a timer far off", 60000, true, -1, 0, platform::kFrameMs},
      {"an empty poll waits no longer than a timer due sooner", 10, true, -1, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* w = new mgtest::TLogWindow(nullptr, "w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    ASSERT_TRUE(w->Create());
    mgtest::DispatchQueued();
    Clock::Get().UseReal();
    if (c.timerMs) {
      ASSERT_TRUE(SetTimer(w->HWindow, 1, c.timerMs, nullptr));
    }
    recorder_.heldFrame = c.heldFrame;
    recorder_.waits.clear();
    if (c.peek) {
      MSG m;
      EXPECT_FALSE(PeekMessage(&m, w->HWindow, WM_USER, WM_USER, PM_REMOVE));
    } else {
      platform::WaitPoint(platform::MessageFilter{});
    }
    ASSERT_EQ(recorder_.waits.size(), 1u);
    if (c.lo < 0) {
      EXPECT_EQ(recorder_.waits[0], -1);
    } else {
      EXPECT_GE(recorder_.waits[0], c.lo);
      EXPECT_LE(recorder_.waits[0], c.hi);
    }
    if (c.timerMs) KillTimer(w->HWindow, 1);
    Clock::Get().UseVirtual(0);
    platform::DeleteWindowObject(w);
    mgtest::DispatchQueued();
  }
}

TEST_F(WaitTest, APostFromAnotherThreadWakesTheScreensWait) {
  static std::atomic<int> wakes{0};
  wakes = 0;
  platform::SetScreenWake([] { ++wakes; });
  auto* w = new mgtest::TLogWindow(nullptr, "w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  ASSERT_TRUE(w->Create());
  HWND h = w->HWindow;
  std::thread poster([h] {
    PostMessage(h, WM_USER, 0, 0);
    PostQuitMessage(3);
  });
  poster.join();
  EXPECT_EQ(wakes.load(), 2);
  platform::SetScreenWake(nullptr);
  mgtest::DispatchQueued();
  platform::DeleteWindowObject(w);
  mgtest::DispatchQueued();
}

TEST_F(WaitTest, TheSdlScreensWaitEndsOnAPostAndTheWindowAppearsWithTheFirstFinishedPicture) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  platform::SdlScreen::Options options;
  options.width = 320;
  options.height = 200;
  options.scale = 1;
  auto sdl = platform::SdlScreen::Open(options, &error);
  if (!sdl) GTEST_SKIP() << "SDL2 offscreen driver not available: " << error;
  platform::SetScreen(sdl.get());
  auto* w = new mgtest::TLogWindow(nullptr, "w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  ASSERT_TRUE(w->Create());
  MSG m;
  while (platform::TakeMessage(&m, platform::MessageFilter{}, PM_REMOVE)) DispatchMessage(&m);
  // Busy: nothing is shown yet. About to wait: the picture is finished and the window appears.
  EXPECT_FALSE(sdl->Shown());
  sdl->Present(true);
  EXPECT_TRUE(sdl->Shown());
  EXPECT_TRUE(sdl->Changed().IsEmpty());
  HWND h = w->HWindow;
  std::thread poster([h] { PostMessage(h, WM_USER, 0, 0); });
  // Without the wake-up this would wait the whole minute and answer false.
  EXPECT_TRUE(sdl->WaitForEvents(60000));
  poster.join();
  while (platform::TakeMessage(&m, platform::MessageFilter{}, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_EQ(w->Count(WM_USER), 1);
  platform::DeleteWindowObject(w);
  while (platform::TakeMessage(&m, platform::MessageFilter{}, PM_REMOVE)) DispatchMessage(&m);
  platform::SetScreen(&Screen());
}

}  // namespace
