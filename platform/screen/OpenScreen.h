#pragma once
// The screen the program runs on: headless (in memory) or the SDL2 window on the desktop.

#include <memory>
#include <string>

#include "platform/win/Screen.h"

namespace platform {

struct ScreenChoice {
  bool headless = false;
  int width = 0;   // 0: the desktop's size (1280 headless)
  int height = 0;  // 0: the desktop's size (1024 headless)
  int scale = 0;   // 0: from the display's DPI
};

// Null with a reason in *error when the desktop cannot be reached.
std::unique_ptr<Screen> OpenScreen(const ScreenChoice& choice, std::string* error);

}  // namespace platform
