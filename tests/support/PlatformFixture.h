#pragma once
// A fresh platform for each test: the virtual clock at 0, an empty window system and queue, a
// headless screen (1280 x 1024 unless the test says otherwise) and the platform's generator seeded
// with 1. The test fails when a window, timer, window DC or GDI object outlives it.
//
//   class MyTest : public mgtest::PlatformFixture {};
//   TEST_F(MyTest, Something) {
//     Drive().Start([] { MyApp app; return app.Run(); });   // the program on its window thread
//     Drive().ClickWindow(Drive().FindWindow(nullptr, "MossGrove"));
//     ...
//     EXPECT_TRUE(Drive().Quit());  // end it here when it uses the test body's locals
//   }
// Tests that need no program thread call the window functions directly on the test thread; there
// the virtual clock moves by itself at a wait point to the next timer the loop waits for.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/drive/Driver.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObject.h"
#include "platform/screen/HeadlessScreen.h"
#include "platform/screen/PngFile.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Rand.h"
#include "platform/win/WindowSystem.h"
#include "tests/support/TestPaths.h"

namespace mgtest {

class PlatformFixture : public ::testing::Test {
 protected:
  void SetUp() override { ResetPlatform(platform::HeadlessScreen::kDefaultWidth, platform::HeadlessScreen::kDefaultHeight); }

  void TearDown() override {
    driver_.reset();
    EXPECT_EQ(platform::LiveWindowCount(), 0) << "a window outlived the test";
    EXPECT_EQ(platform::LiveTimerCount(), 0) << "a timer outlived the test";
    EXPECT_EQ(platform::CountDCs(), dcsAtStart_) << "a DC outlived the test";
    platform::ResetWindowSystem();
    if (!gdiObjectsMayStay_) {
      EXPECT_EQ(platform::CountGdiObjects(), gdiAtStart_) << "a GDI object outlived the test";
    }
    platform::SetScreen(nullptr);
    screen_.reset();
  }

  // Starts again with a screen of another size (call first in the test, before any window).
  void ResetPlatform(int width, int height) {
    driver_.reset();
    platform::Clock::Get().UseVirtual(0);
    platform::ResetWindowSystem();
    platform::SetWindowThread();
    platform::SetWaitHook(nullptr);
    screen_ = std::make_unique<platform::HeadlessScreen>(width, height);
    platform::SetScreen(screen_.get());
    srand(1);
    dcsAtStart_ = platform::CountDCs();
    gdiAtStart_ = platform::CountGdiObjects();
  }

  platform::Driver& Drive() {
    if (!driver_) driver_ = std::make_unique<platform::Driver>();
    return *driver_;
  }
  platform::HeadlessScreen& Screen() { return *screen_; }
  // Set by fixtures of programs that keep GDI objects for their whole run (the game's fonts).
  bool gdiObjectsMayStay_ = false;

  // Writes the screen (or a window's rectangle) to artifacts/<folder>/<name>.png; returns the path.
  std::string SaveScreen(const std::string& folder, const std::string& name, HWND hwnd = 0) {
    std::string path = (ArtifactDir(folder) / (name + ".png")).string();
    RECT r{0, 0, screen_->Width(), screen_->Height()};
    if (hwnd) GetWindowRect(hwnd, &r);
    std::string error;
    EXPECT_TRUE(platform::WritePng(screen_->Pixels(), r, path, &error)) << error;
    return path;
  }

  // The screen pixel at a point, 0x00RRGGBB.
  platform::Pixel PixelAt(int x, int y) { return screen_->Pixels().Get(x, y); }

 private:
  std::unique_ptr<platform::HeadlessScreen> screen_;
  std::unique_ptr<platform::Driver> driver_;
  std::size_t dcsAtStart_ = 0;
  std::size_t gdiAtStart_ = 0;
};

}  // namespace mgtest
