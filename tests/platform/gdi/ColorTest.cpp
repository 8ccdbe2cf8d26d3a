/*
 * Checks that colours given as COLORREF, with red in the low byte, turn into pixels of the form
 * 0x00RRGGBB, and that palette indices, PALETTERGB values and TColor constants end up in the same
 * form. Both tests run a table of inputs and expected pixels through ColorToPixel.
 */
#include "platform/gdi/Color.h"

#include <gtest/gtest.h>

namespace {

using platform::ColorToPixel;

TEST(ColorTest, ColorRefBecomesRgbPixel) {
  struct Case {
    const char* what;
    COLORREF in;
    platform::Pixel out;
  } const cases[] = {
      {"Soviet orange shows orange", 0x0080FF, 0xFF8000},
      {"German grey", 0xC0C0C0, 0xC0C0C0},
      {"panel grey", 0x808080, 0x808080},
      {"red", 0x0000FF, 0xFF0000},
      {"blue sea", 0xC04000, 0x0040C0},
      {"yellow", 0x00FFFF, 0xFFFF00},
      {"brown", 0x004080, 0x804000},
      {"RGB()", RGB(1, 2, 3), 0x010203},
      {"palette index 0 is black", PALETTEINDEX(0), 0x000000},
      {"palette index 7 light grey", PALETTEINDEX(7), 0xC0C0C0},
      {"palette index 13 red", PALETTEINDEX(13), 0xFF0000},
      {"palette index 19 white", PALETTEINDEX(19), 0xFFFFFF},
      {"palette index past the table", PALETTEINDEX(300), 0x000000},
      {"PALETTERGB is plain RGB", PALETTERGB(0xFF, 0x80, 0), 0xFF8000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToPixel(c.in), c.out) << c.what;
    // Only plain colours can make the way back: PALETTEINDEX and PALETTERGB put a flag in the top
    // byte, which the pixel does not keep.
    if ((c.in >> 24) == 0) {
      EXPECT_EQ(platform::PixelToColor(c.out), c.in) << c.what;
    }
  }
}

TEST(ColorTest, FrameworkNamedColours) {
  struct Case {
    TColor c;
    platform::Pixel out;
  } const cases[] = {
      {TColor::Black, 0x000000},    {TColor::LtGray, 0xC0C0C0},  {TColor::Gray, 0x808080},
      {TColor::LtRed, 0xFF0000},    {TColor::LtGreen, 0x00FF00}, {TColor::LtYellow, 0xFFFF00},
      {TColor::LtBlue, 0x0000FF},   {TColor::LtMagenta, 0xFF00FF}, {TColor::LtCyan, 0x00FFFF},
      {TColor::White, 0xFFFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorToPixel(c.c), c.out) << std::hex << c.out;
  EXPECT_EQ(TColor(0x0080FF).Red(), 0xFF);
  // Red 255 goes to the low byte, green 128 to the next: 0x0080FF.
  EXPECT_EQ(TColor(255, 128, 0), TColor(0x0080FF));
}

}  // namespace
