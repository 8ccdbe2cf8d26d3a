#pragma once
// A map window on the headless screen over a made-up map picture: every hex a colour of its own
// column and row, so that a wrong pixel shows as a wrong hex.

#include <gtest/gtest.h>

#include "display/GameMap.h"
#include "display/Layout.h"
#include "display/Map.h"
#include "display/MapScroller.h"
#include "display/MapGeometry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "platform/gdi/BmpFile.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"
#include "tests/support/PlatformFixture.h"

namespace mgtest {

inline void WriteTestMapPicture(const char* name) {
  platform::BmpImage image;
  image.Create(1697, 1698, 8);
  image.colors.resize(256);
  for (int i = 0; i < 256; ++i) {
    const int c = i % 28, r = i / 28;
    image.colors[i] = {static_cast<std::uint8_t>(60 + 7 * c), static_cast<std::uint8_t>(90 + 15 * (r % 10)),
                       static_cast<std::uint8_t>(200 - 6 * c), 0};
  }
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      THexPos h;
      ClientPointToHex({x, y}, {1, 1}, TacScale, h);
      h.Col = static_cast<std::int16_t>(h.Col < 1 ? 1 : h.Col);
      h.Row = static_cast<std::int16_t>(h.Row < 1 ? 1 : h.Row);
      image.SetIndex(x, y, static_cast<std::uint32_t>(((h.Col - 1) + 28 * ((h.Row - 1) % 9)) % 256));
    }
  platform::SaveBmpFile(name, image);
}

// A bare parent window standing in for the main window, and the map window in it.
class MapFixture : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    ResetModelState();
    SetMapBounds(28, 26);
    WriteTestMapPicture("Mossgrov.bmp");
    ASSERT_EQ(OpenGameMap("Mossgrov.bmp"), 0);
    ASSERT_TRUE(OpScale.MakeBitmaps());
    ASSERT_TRUE(TacScale.MakeBitmaps());
    GameMap->Scale[0] = OpScale;
    GameMap->Scale[1] = TacScale;
    Parent = new TWindow(nullptr, "Parent");
    Parent->Attr.Style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
    Parent->Attr.W = 1280;
    Parent->Attr.H = 1024;
    ASSERT_TRUE(Parent->Create());
  }
  void TearDown() override {
    if (Parent) {
      Parent->Destroy();
      platform::DeleteWindowObject(Parent);
    }
    MapWn = nullptr;
    CloseGameMap();
    OpScale.FreeBitmaps();
    TacScale.FreeBitmaps();
    PlatformFixture::TearDown();
  }
  TMap* MakeMap(int w, int h, int zoom = ZoomTac) {
    auto* map = new TMap(Parent, 0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h), GameMap, zoom);
    EXPECT_TRUE(map->Create());
    MapWn = map;
    return map;
  }
  // The map window's client pixels on the screen.
  std::vector<platform::Pixel> ClientPixels(TMapDisp* map) {
    TRect r = map->GetClientRect();
    TPoint o(0, 0);
    map->ClientToScreen(o);
    std::vector<platform::Pixel> out;
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x) out.push_back(PixelAt(o.x + x, o.y + y));
    return out;
  }
  TWindow* Parent = nullptr;
};

}  // namespace mgtest
