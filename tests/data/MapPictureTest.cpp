// The map picture: the header the loader accepts, a colour table that leaves the display's static
// colours alone, pixels that line up with the hexes, and pictures to look at, full size in crops and
// at the small scale the way the map shows it there (halved by StretchBlt in BLACKONWHITE mode).

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/BmpFile.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/Surface.h"
#include "tests/data/BuiltFiles.h"
#include "tests/support/PngFile.h"
#include "tools/MapSource.h"

using namespace mapdata;

namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) | (std::uint32_t(b.at(at + 3)) << 24);
}

platform::BmpImage LoadMap() {
  platform::BmpImage image;
  EXPECT_EQ(platform::LoadBmpFile((mgtest::DataDir() / "Mossgrov.bmp").string(), &image), platform::BmpError::None);
  return image;
}

// RGB pixels of the picture, rows top first.
std::vector<std::uint32_t> Pixels(const platform::BmpImage& image) {
  std::vector<std::uint32_t> px(std::size_t(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) px[std::size_t(y) * image.width + x] = image.GetRgb(x, y);
  return px;
}

void SaveCrop(const std::vector<std::uint32_t>& px, int width, int x, int y, int w, int h, const char* name) {
  EXPECT_TRUE(mgtest::SavePng(mgtest::ArtifactDir("data") / name, w, h, &px[std::size_t(y) * width + x], width));
}

}  // namespace

TEST(MapPicture, HeaderIsOneTheLoaderAccepts) {
  std::vector<std::uint8_t> b = datacheck::ReadWhole(mgtest::DataDir() / "Mossgrov.bmp");
  ASSERT_GT(b.size(), 1078u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(Le32(b, 14), 40u);                                  // information header size
  EXPECT_GE(std::int32_t(Le32(b, 18)), kImageW);                 // width
  EXPECT_GE(std::int32_t(Le32(b, 22)), kImageH);                 // height, bottom-up
  EXPECT_EQ(datacheck::U16(b, 28), 8);                           // bits a pixel
  EXPECT_EQ(Le32(b, 30), 0u);                                   // uncompressed
  std::uint32_t used = Le32(b, 46);
  EXPECT_TRUE(used == 0 || used == 256);
  // The loader ignores the data offset: the rows must follow the colour table directly.
  EXPECT_EQ(Le32(b, 10), 14u + 40u + 256u * 4u);
  std::size_t rowBytes = (8 * std::size_t(Le32(b, 18)) + 31) / 32 * 4;
  EXPECT_EQ(b.size(), 1078u + rowBytes * Le32(b, 22));
}

TEST(MapPicture, LeavesTheStaticColoursUnusedAndLinesUpWithTheHexes) {
  platform::BmpImage image = LoadMap();
  ASSERT_EQ(image.bitCount, 8);
  for (int y = 0; y < image.height; y += 3)
    for (int x = 0; x < image.width; x += 3) {
      std::uint32_t i = image.GetIndex(x, y);
      ASSERT_TRUE(i >= 10 && i < 246) << x << "," << y;
    }
  MapSource map(MG_DATA_SOURCES);
  auto blue = [](std::uint32_t p) {
    int r = (p >> 16) & 0xFF, b = p & 0xFF;
    return b > r + 25;
  };
  // Off the centre, clear of rails, symbols and names: water hexes show water, land hexes land.
  datacheck::ForEachHex([&](Hex h) {
    if (map.TerrainLetter(h) == 'B') return;
    // Three places, so that a name written across a hex does not decide alone.
    Point c = CellCentre(h);
    int votes = blue(image.GetRgb(int(c.x) - 24, int(c.y) + 2)) + blue(image.GetRgb(int(c.x) + 22, int(c.y) + 8)) +
                blue(image.GetRgb(int(c.x) + 4, int(c.y) - 24));
    EXPECT_EQ(votes >= 2, map.IsWater(h)) << h.col << "," << h.row;
  });
  // Every major city's symbol is red at its hex's centre.
  for (const City& city : kCities) {
    if (!(city.flags & kCityMajor) || city.index >= 86) continue;
    Point c = CellCentre(city.hex);
    std::uint32_t p = image.GetRgb(int(c.x), int(c.y) - 4);
    EXPECT_GT(int((p >> 16) & 0xFF), 150) << city.name;
    EXPECT_LT(int((p >> 8) & 0xFF), 80) << city.name;
  }
}

TEST(MapPicture, PicturesToLookAtFullSizeAndAtTheSmallScale) {
  platform::BmpImage image = LoadMap();
  std::vector<std::uint32_t> px = Pixels(image);
  const int w = image.width;
  SaveCrop(px, w, 0, 0, 980, 700, "map-full-north-west.png");
  SaveCrop(px, w, 700, 0, 997, 700, "map-full-north-east.png");
  SaveCrop(px, w, 0, 650, 980, 600, "map-full-ukraine-crimea.png");
  SaveCrop(px, w, 600, 1000, 1097, 698, "map-full-caucasus-caspian.png");
  // The whole map at half size, each pixel the mean of four, for an overall look.
  const int aw = w / 2, ah = image.height / 2;
  std::vector<std::uint32_t> mean(std::size_t(aw) * ah);
  for (int y = 0; y < ah; ++y)
    for (int x = 0; x < aw; ++x) {
      unsigned sum[3] = {0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        std::uint32_t p = px[std::size_t(2 * y + k / 2) * w + 2 * x + k % 2];
        for (int c = 0; c < 3; ++c) sum[c] += (p >> (8 * c)) & 0xFF;
      }
      mean[std::size_t(y) * aw + x] = (sum[2] / 4) << 16 | (sum[1] / 4) << 8 | sum[0] / 4;
    }
  EXPECT_TRUE(mgtest::SavePng(mgtest::ArtifactDir("data") / "map-whole-half-size.png", aw, ah, mean.data(), aw));

  // The small scale: the picture halved by StretchBlt in BLACKONWHITE mode, as the map display does.
  HBITMAP src = platform::CreateBitmapFromBmp(image);
  ASSERT_NE(src, HBITMAP(0));
  const int hw = kImageW / 2 + 1, hh = kImageH / 2 + 1;
  HBITMAP dst = CreateBitmap(hw, hh, 1, 32, nullptr);
  HDC sdc = CreateCompatibleDC(0), ddc = CreateCompatibleDC(0);
  HGDIOBJ oldS = SelectObject(sdc, src), oldD = SelectObject(ddc, dst);
  SetStretchBltMode(ddc, BLACKONWHITE);
  ASSERT_TRUE(StretchBlt(ddc, 0, 0, hw, hh, sdc, 0, 0, 2 * hw, 2 * hh, SRCCOPY));
  std::vector<std::uint32_t> half(std::size_t(hw) * hh);
  std::shared_ptr<platform::Surface> s = platform::BitmapSurface(dst);
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < hw; ++x) half[std::size_t(y) * hw + x] = s->Row(y)[x];
  EXPECT_TRUE(mgtest::SavePng(mgtest::ArtifactDir("data") / "map-op-scale.png", hw, hh, half.data(), hw));
  SelectObject(sdc, oldS);
  SelectObject(ddc, oldD);
  DeleteDC(sdc);
  DeleteDC(ddc);
  DeleteObject(src);
  DeleteObject(dst);
}
