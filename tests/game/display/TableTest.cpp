/*
 * Checks the table's cell geometry, the search for a font height that fits a line, the font cache
 * and the average character width. The table tests compare outer cell rectangles with the inner
 * ones that line flags shrink. The font tests pass in lambdas instead of real fonts, so they can
 * record which heights are tried and how many fonts are made.
 */
#include "display/Table.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/TextFonts.h"

namespace {

TTable SevenByFour() {
  const std::int16_t heights[7] = {19, 19, 19, 19, 19, 19, 19};
  const std::int16_t widths[4] = {70, 42, 42, 42};
  return TTable({0, 0}, 7, heights, 4, widths);
}

TEST(Table, SizeAndCellRectangles) {
  const TTable t = SevenByFour();
  // A cell spans its given size plus 1, and the next starts at the size plus 2. Across: 2 + 72 +
  // 44 + 44 + 43 = 205, and the 2-pixel frame makes 207.
  EXPECT_EQ(t.GetSize(), (SIZE{207, 150}));
  EXPECT_EQ(t.GetCellRect({0, 0}), (RECT{2, 2, 73, 22}));
  EXPECT_EQ(t.GetCellRect({1, 1}).left, 74);
  EXPECT_EQ(t.GetCellRect({1, 1}).top, 23);
  EXPECT_EQ(t.GetCellRect({6, 3}), (RECT{2 + 72 + 44 + 44, 2 + 6 * 21, 2 + 72 + 44 + 44 + 43, 2 + 6 * 21 + 20}));
  // The last cell ends inside the 2-pixel frame.
  EXPECT_EQ(t.GetCellRect({6, 3}).right + 2, 207);
  EXPECT_EQ(t.GetCellRect({6, 3}).bottom + 2, 150);
}

TEST(Table, OriginShiftsEveryCell) {
  const std::int16_t heights[2] = {10, 12};
  const std::int16_t widths[2] = {30, 5};
  const TTable t({100, 50}, 2, heights, 2, widths);
  EXPECT_EQ(t.GetCellRect({1, 1}), (RECT{100 + 2 + 32, 50 + 2 + 12, 100 + 2 + 32 + 6, 50 + 2 + 12 + 13}));
}

TEST(Table, LineFlagsShortenTheInnerRectangle) {
  TTable t = SevenByFour();
  // An index of -1 stands for the whole row or column: here row 0 in every column.
  t.SetLineFlags(CellLineBottom, 0, -1);
  const RECT head = t.GetCellInnerRect({0, 1});
  const RECT body = t.GetCellInnerRect({1, 1});
  EXPECT_EQ(head.bottom - head.top, body.bottom - body.top - 1);
  EXPECT_EQ(head.left, t.GetCellRect({0, 1}).left + 1);
  EXPECT_EQ(t.Cell({1, 0}).LineFlags, 0u);
  // A column's flags replace what the row set.
  t.SetLineFlags(CellLineRight, -1, 2);
  EXPECT_EQ(t.Cell({0, 2}).LineFlags, CellLineRight);
  EXPECT_EQ(t.Cell({0, 1}).LineFlags, CellLineBottom);
  const RECT right = t.GetCellInnerRect({3, 2});
  EXPECT_EQ(right.right, t.GetCellRect({3, 2}).right - 1);
  EXPECT_EQ(right.bottom, t.GetCellRect({3, 2}).bottom);
}

TEST(TextFonts, FittingTriesOnlyTheHeightsBelowTheLine) {
  struct Case {
    int h;
    std::vector<int> tried;
  };
  // The callback's 0 matches no line, so the search runs through its whole range, which ends at h
  // - 3. For 8 the range is empty.
  for (const Case& c : {Case{12, {8, 9}}, Case{16, {11, 12, 13}}, Case{8, {}}}) {
    std::vector<int> tried;
    FindFittingFontHeight(c.h, [&](int k) {
      tried.push_back(k);
      return 0;
    });
    EXPECT_EQ(tried, c.tried) << c.h;
  }
}

TEST(TextFonts, FittingPicksExactOrNearestLine) {
  // A face whose line is the character height plus 3.
  auto plus3 = [](int k) { return k + 3; };
  EXPECT_EQ(FindFittingFontHeight(16, plus3), -13);
  auto times2 = [](int k) { return 2 * k; };
  // 16: k 11, 12, 13 give 22, 24, 26: the nearest is the first, 11.
  EXPECT_EQ(FindFittingFontHeight(16, times2), -11);
  // A tie keeps the smaller height: lines 15 and 17 around 16.
  auto tie = [](int k) { return k == 11 ? 15 : (k == 12 ? 17 : 40); };
  EXPECT_EQ(FindFittingFontHeight(16, tie), -11);
  // With nothing to try for a line of 8, the result is -9 and plus3 has no say.
  EXPECT_EQ(FindFittingFontHeight(8, plus3), -9);
}

TEST(TextFonts, CacheFillsFromTheLastSlotAndOverflowsToSlotZero) {
  TFontCache<int> cache;
  int made = 0;
  // Each call returns a new number, so equal results mean the same cached font.
  auto make = [&](int) { return ++made; };
  const int twelve = cache.Get(12, make);
  EXPECT_EQ(cache.Get(12, make), twelve);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(cache.Heights[7], 12);
  // Height 12 took slot 7, so 13 to 19 fill slots 6 down to 0.
  for (int h = 13; h <= 19; ++h) cache.Get(h, make);  // the eighth height lands in slot 0
  EXPECT_EQ(made, 8);
  EXPECT_EQ(cache.Heights[0], 19);
  EXPECT_EQ(cache.Get(30, make), cache.Fonts[0]);  // the ninth gets slot 0's font
  EXPECT_EQ(made, 8);
}

TEST(TextFonts, AverageWidthRounds) {
  // The extent is divided by 18: 134 / 18 is about 7.4 and gives 7.
  EXPECT_EQ(AvgCharWidthFromExtent(18 * 7), 7);
  EXPECT_EQ(AvgCharWidthFromExtent(18 * 7 + 9), 8);   // 7.5 rounds up
  EXPECT_EQ(AvgCharWidthFromExtent(18 * 7 + 8), 7);
}

}  // namespace
