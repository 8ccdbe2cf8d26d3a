#pragma once
// A window system for dialog tests: a fresh platform on a 1280 x 1024 screen in memory, the resource
// script the test gives, and a script of steps that run, one at each wait point of the innermost loop,
// so a step can act on a modal dialog that an earlier step or the test body opened.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "platform/win/ResourceScript.h"
#include "platform/win/Screen.h"
#include "platform/win/User.h"
#include "platform/win/WindowSystem.h"

namespace mgtest {

// A small menu in the game's shape, shared by the menu tests.
inline constexpr const char* kSampleMenuScript = R"(
MOSSGROVE MENU
BEGIN
  POPUP "&Game"
  BEGIN
    MENUITEM "Set Save &File", 174
    MENUITEM SEPARATOR
    MENUITEM "&About ...", 171
    MENUITEM "E&xit", 173
  END
  POPUP "&Actions"
  BEGIN
    MENUITEM "Take &Back", 251, GRAYED
    MENUITEM "&End Phase", 250
  END
  POPUP "&Preferences"
  BEGIN
    MENUITEM "Verify &End Phase", 301, CHECKED
  END
END
)";

class MemoryScreen : public platform::Screen {
 public:
  MemoryScreen(int w = 1280, int h = 1024) : platform::Screen(w, h) {}
};

class DialogHarness {
 public:
  explicit DialogHarness(const char* script = nullptr) {
    platform::ResetWindowSystem();
    platform::SetScreen(&screen_);
    if (script) InstallScript(script);
    platform::SetWaitHook([this](const platform::MessageFilter&) {
      if (steps_.empty()) {
        ADD_FAILURE() << "a loop waited with no step left";
        PostQuitMessage(99);
        return;
      }
      auto step = std::move(steps_.front());
      steps_.pop_front();
      step();
    });
  }
  ~DialogHarness() {
    AutoSettle() = true;
    platform::SetWaitHook(nullptr);
    platform::ResetWindowSystem();
    platform::SetScreen(nullptr);
  }

  static void InstallScript(const char* text) {
    platform::ResourceScript rs;
    platform::ScriptError err;
    auto none = [](const std::filesystem::path&) -> std::optional<std::string> { return std::nullopt; };
    ASSERT_TRUE(platform::ParseResourceScript(text, "test.rc", none, &rs, &err)) << err.ToString();
    platform::InstallResourceScript(std::move(rs));
  }

  // A step for a later wait point.
  void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  bool StepsLeft() const { return !steps_.empty(); }

  // Input as the desktop gives it, each event handled before the next goes to the focus: a key that
  // opens a modal box leaves the box open and the rest of the step unrun, so keep such keys last.
  static void Key(UINT vk, bool shift = false) {
    platform::DesktopEvent e;
    if (shift) {
      e.kind = platform::DesktopEvent::Kind::KeyDown;
      e.vk = VK_SHIFT;
      e.keyState = MK_SHIFT;
      Deliver(e);
    }
    e.vk = vk;
    e.keyState = shift ? MK_SHIFT : 0;
    e.kind = platform::DesktopEvent::Kind::KeyDown;
    Deliver(e);
    e.kind = platform::DesktopEvent::Kind::KeyUp;
    Deliver(e);
    if (shift) {
      e.vk = VK_SHIFT;
      e.keyState = 0;
      Deliver(e);
    }
  }
  static void Type(const std::string& text) {
    platform::DesktopEvent e;
    e.kind = platform::DesktopEvent::Kind::Text;
    for (char c : text) {
      e.text = std::string(1, c);
      Deliver(e);
    }
  }
  static void Deliver(const platform::DesktopEvent& e) {
    platform::DeliverDesktopEvent(e);
    if (AutoSettle()) Settle();
  }
  // Off where a loop that filters its own input (the menu loop) must see the events itself.
  static bool& AutoSettle() {
    static bool on = true;
    return on;
  }
  // A left click at a screen point.
  static void Click(POINT screen) {
    platform::DesktopEvent e;
    e.x = screen.x;
    e.y = screen.y;
    e.kind = platform::DesktopEvent::Kind::MouseMove;
    Deliver(e);
    e.kind = platform::DesktopEvent::Kind::ButtonDown;
    Deliver(e);
    e.kind = platform::DesktopEvent::Kind::ButtonUp;
    Deliver(e);
  }
  // Clicks the middle of a window.
  static void ClickOn(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    Click(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  // Runs everything queued now (input, posts, paints) without waiting.
  static void Settle() {
    MSG m;
    platform::MessageFilter all;
    while (platform::HasPendingMessage(all) && PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }

  // An outer loop for tests that open no modal dialog themselves: runs the steps to the last.
  void RunSteps() {
    platform::MessageFilter all;
    while (StepsLeft()) {
      Settle();
      if (!platform::HasPendingMessage(all)) platform::WaitPoint(all);
    }
    Settle();
  }
  // Alt + key, as a menu is opened from the keyboard.
  static void AltKey(UINT vk) {
    platform::DesktopEvent e;
    e.kind = platform::DesktopEvent::Kind::KeyDown;
    e.vk = VK_MENU;
    Deliver(e);
    e.vk = vk;
    Deliver(e);
    e.kind = platform::DesktopEvent::Kind::KeyUp;
    Deliver(e);
    e.vk = VK_MENU;
    Deliver(e);
  }

  MemoryScreen& Screen() { return screen_; }

 private:
  MemoryScreen screen_;
  std::deque<std::function<void()>> steps_;
};

}  // namespace mgtest
