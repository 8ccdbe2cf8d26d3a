/*
 * Checks the title bar's layout arithmetic, the texts of its centre box and the copy into
 * fixed-size fields. All of it runs on plain values and buffers, without a window.
 */
#include "display/TitleBarState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TitleBarState, LayoutFromTheWindowLayout) {
  TTitleBarState s;
  LayoutTitleBar(s, 1280, 797, 54);
  EXPECT_EQ(s.TitleTextY1, 7);
  EXPECT_EQ(s.TitleTextY2, 30);
  EXPECT_EQ(s.TitleRects[TitleLine1], (RECT{799, 7, 1270, 27}));
  EXPECT_EQ(s.TitleRects[TitleLine2], (RECT{799, 30, 1270, 53}));
  EXPECT_EQ(s.TitleRects[TitleCentreBox], (RECT{112, 0, 797, 54}));
  EXPECT_EQ(s.TitleRects[TitleRightBox], (RECT{797, 0, 1280, 54}));
  EXPECT_EQ(s.TitleCentreRightX, 785);
  EXPECT_EQ(s.TitleMsgRightX, 1270);
  // The 12 extra pixels of height split into thirds: the first line moves down 4, the second 8,
  // and 4 are left below.
  LayoutTitleBar(s, 1280, 797, 66);
  EXPECT_EQ(s.TitleTextY1, 11);
  EXPECT_EQ(s.TitleTextY2, 38);
}

TEST(TitleBarState, CentreBoxTexts) {
  struct Case {
    // The kind picks the formatter and so what a, b and c mean; for kind 0, a chooses whether b or
    // c is shown.
    int kind, a, b, c;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 3, 5, "STAVKA: 3"}, {0, 1, 3, 5, "OKH: 5"},   {1, 12, 0, 0, "PPS: 12"},  {1, 7, 0, 0, "PPS:  7"},
      {1, 123, 0, 0, "PPS:123"}, {2, 0, 0, 0, "Weather: Dry"}, {2, 1, 0, 0, "Weather: Mud"},
      {2, 2, 0, 0, "Weather: Snow"}, {2, 7, 0, 0, "Weather: Snow"},
  };
  for (const auto& c : cases) {
    char buf[17];
    if (c.kind == 0) FormatSupremeCmds(buf, sizeof buf, c.a, c.b, c.c);
    if (c.kind == 1) FormatProductionPoints(buf, sizeof buf, c.a);
    if (c.kind == 2) FormatWeather(buf, sizeof buf, c.a);
    EXPECT_STREQ(buf, c.text);
  }
}

TEST(TitleBarState, CopyTextCutsToTheField) {
  char field[8];
  // Eight bytes hold seven characters and the terminator.
  CopyText(field, "0123456789");
  EXPECT_STREQ(field, "0123456");
  CopyText(field, nullptr);
  EXPECT_STREQ(field, "");
}

}  // namespace
