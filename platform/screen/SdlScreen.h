#pragma once
// The screen on a desktop: one maximised, resizable SDL2 window showing the virtual screen scaled by
// a whole factor and centred. The virtual screen's size is fixed when it opens.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win/Screen.h"

namespace platform {

class SdlScreen : public Screen {
 public:
  struct Options {
    int width = 0;   // 0: the desktop's size (divided by the scale)
    int height = 0;
    int scale = 0;   // 0: from the display's DPI
    const char* title = "MossGrove";
  };
  // Opens the window; null with a reason in *error when SDL or the display is not there. The window
  // stays hidden until the first finished picture, so the desktop never shows a half-drawn one.
  static std::unique_ptr<SdlScreen> Open(const Options& options, std::string* error);
  ~SdlScreen() override;

  void Present(bool waiting) override;
  std::int64_t MsUntilFrame() const override;
  // Shows what changed now, whatever the rate (and shows the window if it is still hidden).
  void Flush();
  void PollEvents(std::vector<DesktopEvent>& out) override;
  bool WaitsForEvents() const override { return true; }
  bool WaitForEvents(std::int64_t timeoutMs) override;
  void ShowCursorShape(std::uintptr_t id) override;
  // The window's icon: `argb` holds width * height pixels 0xAARRGGBB, top row first.
  void SetIcon(int width, int height, const std::uint32_t* argb) override;

  int Scale() const { return scale_; }
  bool Shown() const { return shown_; }
  // Puts a close request from the desktop into SDL's queue, as the window's close button does.
  static void PushCloseRequest();

 private:
  struct Impl;
  SdlScreen(int w, int h, std::unique_ptr<Impl> impl, int scale);
  // Copies the part r of the virtual screen into the window surface; the window rectangle it covers
  // goes to *out.
  void CopyOut(const RECT& r, void* windowSurface, int factor, int offX, int offY, std::vector<int>* out);
  bool ToVirtual(int wx, int wy, int* x, int* y) const;
  void TakeEvent(const void* sdlEvent, std::vector<DesktopEvent>& out);
  std::unique_ptr<Impl> impl_;
  int scale_ = 1;
  std::uint64_t lastPresentMs_ = 0;
  bool fullRedraw_ = true;
  bool shown_ = false;
};

}  // namespace platform
