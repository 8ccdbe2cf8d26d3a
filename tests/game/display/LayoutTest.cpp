#include "display/Layout.h"

#include <gtest/gtest.h>

namespace {

struct LayoutCase {
  int w = 0, h = 0, screenClass = 0;
  int code = 0, detail = 0, exitCode = 0;
  int mapW = 0, mapH = 0, titleH = 0, sideW = 0, phaseW = 0, sideTopH = 0, dispH = 0, promptH = 0;
};

// The thresholds of rows and columns, the image caps, the small screen class and the fatal cases.
TEST(CalcLayout, TableOfClientSizes) {
  const LayoutCase cases[] = {
      // w     h  sc  code det ex  mapW mapH titleH sideW phaseW top  disp prompt
      {1280, 900, 2, 0, 0, 0, 797, 834, 66, 483, 365, 110, 688, 36},
      {1000, 900, 2, 0, 0, 0, 737, 834, 66, 263, 145, 110, 688, 36},
      {1928, 1734, 2, 0, 0, 0, 797, 1698, 36, 1131, 1013, 110, 1552, 36},  // all 26 rows, image height
      {1927, 1766, 2, 0, 0, 0, 797, 1698, 68, 1130, 1012, 110, 1552, 36},  // +32 capped at the image
      {308, 600, 2, 0, 0, 0, 77, 546, 54, 231, 113, 110, 400, 36},         // one column
      {800, 600, 0, 0, 0, 0, 557, 546, 54, 243, 153, 106, 410, 30},        // small screen: k = 3
      {1280, 198, 2, 0, 0, 0, 797, 162, 36, 483, 365, 110, 16, 36},        // two rows, room below
      {1280, 133, 2, 910, 97, 1},                                          // not one row
      {1280, 134, 2, 910, 98, 1},    // one row, but no room for the unit detail area
      {1280, 197, 2, 910, 161, 1},   // the same with the extra half row
      {307, 600, 2, 920, 0, 2},      // not one column
      {202, 600, 0, 920, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " class " << c.screenClass);
    TLayout out;
    const auto r = ComputeLayout({c.w, c.h, c.screenClass, 3, 3, 1697, 1698}, out);
    EXPECT_EQ(r.Code, c.code);
    EXPECT_EQ(r.Detail, c.detail);
    EXPECT_EQ(r.ExitCode, c.exitCode);
    if (c.code != 0) continue;
    EXPECT_EQ(out.ClientW, c.w);
    EXPECT_EQ(out.ClientH, c.h);
    EXPECT_EQ(out.MapWinW, c.mapW);
    EXPECT_EQ(out.MapWinH, c.mapH);
    EXPECT_EQ(out.TitleBarH, c.titleH);
    EXPECT_EQ(out.TitleBarW, c.w);
    EXPECT_EQ(out.SidePanelW, c.sideW);
    EXPECT_EQ(out.PhaseWinW, c.phaseW);
    EXPECT_EQ(out.SideTopH, c.sideTopH);
    EXPECT_EQ(out.DispAreaH, c.dispH);
    EXPECT_EQ(out.PromptH, c.promptH);
    EXPECT_EQ(out.PromptW, c.sideW);
    // The children tile the client area down to its bottom.
    EXPECT_EQ(out.TitleBarH + out.SideTopH + out.DispAreaH + out.PromptH, c.h);
  }
}

TEST(CalcLayout, OverviewBoxFromDialogFrames) {
  TLayout big, small;
  ASSERT_TRUE(ComputeLayout({1280, 900, 2, 3, 3, 1697, 1698}, big).Ok());
  ASSERT_TRUE(ComputeLayout({780, 560, 0, 4, 2, 1697, 1698}, small).Ok());
  EXPECT_EQ(big.ScrollerW, 118);
  EXPECT_EQ(big.ScrollerH, 110);
  EXPECT_EQ(small.ScrollerW, 92);
  EXPECT_EQ(small.ScrollerH, 82);
}

TEST(CalcLayout, WithoutMapPictureNothingIsComputed) {
  TLayout out;
  out.MapWinW = 7;
  const auto r = ComputeLayout({1280, 900, 2, 3, 3, 0, 0}, out);
  EXPECT_EQ(r.Code, LayoutNoMap);
  EXPECT_EQ(out.MapWinW, 7);
  EXPECT_EQ(out.ClientW, 0);
}

}  // namespace
