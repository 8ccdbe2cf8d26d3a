// The screens: PNG screenshots read back, and one smoke test of the SDL2 screen on the offscreen
// video driver.

#include <cstdlib>

#include "platform/screen/SdlScreen.h"
#include "tests/platform/win/TestWindows.h"
#include "tests/support/PlatformFixture.h"

namespace {

class ScreenTest : public mgtest::PlatformFixture {};

TEST_F(ScreenTest, ScreenshotOfOneWindowHoldsItsPixels) {
  auto* w = new mgtest::TLogWindow(nullptr, "w", WS_POPUP | WS_VISIBLE | WS_BORDER, 30, 40, 20, 10);
  // RGB puts red in the lowest byte, so this value is 0x563412, while a surface pixel has red at
  // the top. The picture must therefore read back as 0x123456.
  w->Background = RGB(0x12, 0x34, 0x56);
  ASSERT_TRUE(w->Create());
  MSG m;
  while (platform::TakeMessage(&m, platform::MessageFilter{}, PM_REMOVE)) DispatchMessage(&m);
  // The pending messages were dispatched first, so the window has painted itself before it is
  // saved.
  std::string path = SaveScreen("platform", "screenshot-one-window", w->HWindow);
  platform::Surface back;
  std::string error;
  ASSERT_TRUE(platform::ReadPng(path, &back, &error)) << error;
  EXPECT_EQ(back.Width(), 20);
  EXPECT_EQ(back.Height(), 10);
  EXPECT_EQ(back.Get(0, 0), 0x000000u) << "the border";
  EXPECT_EQ(back.Get(5, 5), 0x123456u) << "the colour of RGB(0x12, 0x34, 0x56)";
  // A rectangle far out at 2000 and a folder that does not exist both make WritePng return false.
  EXPECT_FALSE(platform::WritePng(Screen().Pixels(), RECT{2000, 2000, 2010, 2010}, path, &error));
  EXPECT_FALSE(platform::WritePng(Screen().Pixels(), (mgtest::WorkDir() / "no" / "such" / "x.png").string(), &error));
  platform::DeleteWindowObject(w);
}

TEST_F(ScreenTest, SdlScreenOpensOnTheOffscreenDriverAndClosesTheFrame) {
  // Has to be set before Open, since SDL reads it when its video part starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  platform::SdlScreen::Options options;
  options.width = 640;
  options.height = 480;
  options.scale = 1;
  auto sdl = platform::SdlScreen::Open(options, &error);
  if (!sdl) GTEST_SKIP() << "SDL2 offscreen driver not available: " << error;
  platform::SetScreen(sdl.get());
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
  auto* w = new mgtest::TLogWindow(nullptr, "SDL", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150);
  // Closing the window deletes w, so this test does not delete it.
  w->SetFlag(wfDeleteOnClose);
  ASSERT_TRUE(w->Create());
  MSG m;
  while (platform::TakeMessage(&m, platform::MessageFilter{}, PM_REMOVE)) DispatchMessage(&m);
  sdl->Flush();
  EXPECT_TRUE(sdl->Changed().IsEmpty());
  // Closing the desktop window asks the frame to close.
  platform::SdlScreen::PushCloseRequest();
  // Copied now, because w may no longer exist once the close request has been handled.
  HWND h = w->HWindow;
  while (platform::TakeMessage(&m, platform::MessageFilter{}, PM_REMOVE)) DispatchMessage(&m);
  EXPECT_FALSE(IsWindow(h));
  // SetScreen got a bare pointer and sdl dies at the end of this test, so the fixture's screen
  // goes back first.
  platform::SetScreen(&Screen());
}

}  // namespace
