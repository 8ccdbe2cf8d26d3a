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
  // Opens the window; null with a reason in *error when SDL or the display is not there.
  static std::unique_ptr<SdlScreen> Open(const Options& options, std::string* error);
  ~SdlScreen() override;

  void Present() override;
  // Shows what changed now, whatever the rate.
  void Flush();
  void PollEvents(std::vector<DesktopEvent>& out) override;
  bool NeedsPolling() const override { return true; }
  void ShowCursorShape(std::uintptr_t id) override;

  int Scale() const { return scale_; }
  // Puts a close request from the desktop into SDL's queue, as the window's close button does.
  static void PushCloseRequest();

 private:
  struct Impl;
  SdlScreen(int w, int h, std::unique_ptr<Impl> impl, int scale);
  void ShowAll();
  bool ToVirtual(int wx, int wy, int* x, int* y) const;
  std::unique_ptr<Impl> impl_;
  int scale_ = 1;
  std::uint64_t lastPresentMs_ = 0;
  bool fullRedraw_ = true;
};

}  // namespace platform
