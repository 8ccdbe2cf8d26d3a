/*
 * Picks the screen: one in memory for headless runs, otherwise an SDL window opened with the given
 * options.
 */
#include "platform/screen/OpenScreen.h"

#include "platform/screen/HeadlessScreen.h"
#include "platform/screen/SdlScreen.h"

namespace platform {

std::unique_ptr<Screen> OpenScreen(const ScreenChoice& choice, std::string* error) {
  if (choice.headless) {
    // Each side falls back alone: 800 x 0 gives 800 x 1024.
    int w = choice.width > 0 ? choice.width : HeadlessScreen::kDefaultWidth;
    int h = choice.height > 0 ? choice.height : HeadlessScreen::kDefaultHeight;
    return std::make_unique<HeadlessScreen>(w, h);
  }
  SdlScreen::Options o;
  o.width = choice.width;
  o.height = choice.height;
  o.scale = choice.scale;
  return SdlScreen::Open(o, error);
}

}  // namespace platform
