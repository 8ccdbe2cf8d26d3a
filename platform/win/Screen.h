#pragma once
// Where the virtual screen goes. The window system paints every window onto the screen's surface and
// asks the screen, at each wait point and poll, to present what changed and to hand over the desktop's
// events. platform/screen has the SDL2 screen and the headless one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Region.h"
#include "platform/gdi/Surface.h"
#include "platform/sys/Types.h"

namespace platform {

// The shortest time between two pictures shown: at most 60 a second.
constexpr std::int64_t kFrameMs = 16;

// One thing the desktop did, in virtual-screen pixels.
struct DesktopEvent {
  enum class Kind { MouseMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Text, Close, EndSession };
  Kind kind = Kind::MouseMove;
  int x = 0;
  int y = 0;
  int button = 0;       // 0 left, 1 right, 2 middle
  UINT vk = 0;          // virtual-key code of a key event
  UINT keyState = 0;    // MK_SHIFT / MK_CONTROL while the event happened
  std::string text;     // Text: UTF-8 from the desktop
};

class Screen {
 public:
  virtual ~Screen() = default;

  Surface& Pixels() { return *surface_; }
  const std::shared_ptr<Surface>& SharedSurface() const { return surface_; }
  int Width() const { return surface_->Width(); }
  int Height() const { return surface_->Height(); }

  // Something drew into r; it is shown at the next Present.
  void MarkChanged(const RECT& r) { changed_.Union(r); }
  const Region& Changed() const { return changed_; }

  // Shows what changed since the last call. `waiting`: the window thread is about to block, so what
  // is on the surface is a finished picture. An implementation may hold changes back to keep to one
  // frame in kFrameMs; MsUntilFrame then says when they may go.
  virtual void Present(bool waiting) {
    (void)waiting;
    changed_.Clear();
  }
  // Milliseconds until changes held back may be shown (no wait may last longer); -1 when none is held.
  virtual std::int64_t MsUntilFrame() const { return -1; }
  // Moves the desktop's pending events to `out`.
  virtual void PollEvents(std::vector<DesktopEvent>& out) { (void)out; }
  // True when the screen does the blocking: WaitForEvents then returns on a desktop event or a wake-up
  // (a post, quit request or send from any thread) with true, or after timeoutMs (-1: no limit) with false.
  virtual bool WaitsForEvents() const { return false; }
  virtual bool WaitForEvents(std::int64_t timeoutMs) {
    (void)timeoutMs;
    return false;
  }
  // The mouse pointer's shape: a cursor id of LoadCursor (IDC_ARROW, IDC_WAIT, ...).
  virtual void ShowCursorShape(std::uintptr_t id) { (void)id; }
  // The icon the desktop shows for the program: width * height pixels 0xAARRGGBB, top row first.
  virtual void SetIcon(int width, int height, const std::uint32_t* argb) {
    iconWidth_ = width;
    iconHeight_ = height;
    icon_.assign(argb, argb + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  }
  int IconWidth() const { return iconWidth_; }
  int IconHeight() const { return iconHeight_; }
  const std::vector<std::uint32_t>& IconPixels() const { return icon_; }

 protected:
  Screen(int width, int height) : surface_(std::make_shared<Surface>(width, height)) {}
  Region changed_;

 private:
  std::shared_ptr<Surface> surface_;
  int iconWidth_ = 0;
  int iconHeight_ = 0;
  std::vector<std::uint32_t> icon_;
};

// A screen that blocks in WaitForEvents installs how another thread wakes it (null: none). Called
// with every post, quit request and cross-thread send, from any thread.
using ScreenWakeFn = void (*)();
void SetScreenWake(ScreenWakeFn wake);

}  // namespace platform
