#include "platform/win/DialogUnits.h"

#include <gtest/gtest.h>

namespace {

TEST(DialogUnits, MulDivRoundsHalvesAwayFromZero) {
  struct Case {
    int a, b, c, want;
  };
  const Case cases[] = {
      {10, 6, 4, 15}, {5, 6, 4, 8},  // 7.5 rounds up
      {-5, 6, 4, -8},                 // and away from zero below it
      {3, 13, 8, 5},                  // 4.875
      {1, 13, 8, 2},                  // 1.625
      {7, 1, -2, -4},                 // -3.5
      {1, 1, 0, -1},                  // no divisor
  };
  for (const auto& k : cases) {
    EXPECT_EQ(platform::MulDiv(k.a, k.b, k.c), k.want) << k.a << "*" << k.b << "/" << k.c;
  }
}

TEST(DialogUnits, ConvertWithTheFontsAverageWidthAndHeight) {
  // A font whose 52 letters measure 312 pixels: average width (312 / 26 + 1) / 2 = 6; height 13.
  platform::DialogBaseUnits base{platform::AverageCharWidthFromExtent(312), 13};
  EXPECT_EQ(base.X, 6);
  // The timed message dialog's 188 x 98 units and its button at (70, 76), 50 x 14.
  EXPECT_EQ(platform::DialogXToPixels(188, base), 282);
  EXPECT_EQ(platform::DialogYToPixels(98, base), 159);
  RECT r = platform::MapDialogRect(RECT{70, 76, 120, 90}, base);
  EXPECT_EQ(r, (RECT{105, 124, 180, 146}));
  // The system font case: 16 pixels high, wider letters.
  platform::DialogBaseUnits sys{platform::AverageCharWidthFromExtent(8 * 52), 16};
  EXPECT_EQ(sys.X, 8);
  EXPECT_EQ(platform::DialogXToPixels(101, sys), 202);
  EXPECT_EQ(platform::DialogYToPixels(36, sys), 72);
}

TEST(DialogUnits, PointSizesAtNinetySixDotsPerInch) {
  EXPECT_EQ(platform::PointsToPixels(8), 11);
  EXPECT_EQ(platform::PointsToPixels(9), 12);
  EXPECT_EQ(platform::PointsToPixels(12), 16);
}

}  // namespace
