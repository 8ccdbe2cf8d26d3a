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

// One thing the desktop did, in virtual-screen pixels.
struct DesktopEvent {
  enum class Kind { MouseMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Text, Close };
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

  // Shows what changed since the last call (an implementation may hold it back to keep to 60 a second).
  virtual void Present() { changed_.Clear(); }
  // Moves the desktop's pending events to `out`.
  virtual void PollEvents(std::vector<DesktopEvent>& out) { (void)out; }
  // True when events arrive only by polling: waits then last at most a frame.
  virtual bool NeedsPolling() const { return false; }
  // The mouse pointer's shape: a cursor id of LoadCursor (IDC_ARROW, IDC_WAIT, ...).
  virtual void ShowCursorShape(std::uintptr_t id) { (void)id; }

 protected:
  Screen(int width, int height) : surface_(std::make_shared<Surface>(width, height)) {}
  Region changed_;

 private:
  std::shared_ptr<Surface> surface_;
};

}  // namespace platform
