#pragma once
// The screen in memory only: tests and --headless runs. 1280 x 1024 unless told otherwise.

#include "platform/win/Screen.h"

namespace platform {

class HeadlessScreen : public Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 1024;

  explicit HeadlessScreen(int width = kDefaultWidth, int height = kDefaultHeight) : Screen(width, height) {}

  void Present(bool) override {
    if (!Changed().IsEmpty()) ++presents_;
    changed_.Clear();
  }
  // How many times something changed and was shown.
  int Presents() const { return presents_; }

 private:
  int presents_ = 0;
};

}  // namespace platform
