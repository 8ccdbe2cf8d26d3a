/*
 * Checks the hex map's view arithmetic at both zoom scales on a map of 28 columns by 26 rows.
 * Counts of visible and whole hexes are compared with worked values for one client size. Hex
 * origins and points are then converted in both directions, relative to the whole picture, the
 * client area or the view with its margin. The widest check compares the hex found for each pixel
 * of a patch with the hex bitmaps, so the arithmetic and the drawn shapes have to agree.
 */
#include "display/MapGeometry.h"

#include <gtest/gtest.h>

#include <span>
#include <utility>

#include "model/HexGeometry.h"

namespace {

class MapGeometry : public testing::Test {
 protected:
  // ClientPointToHex takes no map size, unlike ComputeViewCounts and MapPointToHex, so the bounds
  // are set before each test.
  void SetUp() override { SetMapBounds(28, 26); }
};

// At both scales the last first row is 26 less the full rows: 26 - 9 = 17 for Tac and 26 - 19 = 7
// for Op.
TEST_F(MapGeometry, CountsOfTheExampleClient) {
  const auto tac = ComputeViewCounts(797, 642, TacScale, 28, 26);
  EXPECT_EQ(tac.FitCols, 13);
  EXPECT_EQ(tac.VisCols, 15);
  EXPECT_EQ(tac.VisRows, 11);
  EXPECT_EQ(tac.FullRows, 9);
  EXPECT_EQ(tac.MaxFirstCol, 16);
  EXPECT_EQ(tac.MaxFirstRow, 17);
  const auto op = ComputeViewCounts(797, 642, OpScale, 28, 26);
  EXPECT_EQ(op.FitCols, 26);
  EXPECT_EQ(op.VisCols, 29);
  EXPECT_EQ(op.MaxFirstCol, 2);
  EXPECT_EQ(op.VisRows, 21);
  EXPECT_EQ(op.FullRows, 19);
  EXPECT_EQ(op.MaxFirstRow, 7);
  EXPECT_EQ(ViewBitmapSize(tac, TacScale), (SIZE{928, 771}));
  // A client taller than the whole Op map leaves no room to scroll down.
  EXPECT_LT(ComputeViewCounts(797, 900, OpScale, 28, 26).MaxFirstRow, 1);
}

TEST_F(MapGeometry, CellOrigins) {
  EXPECT_EQ(HexToMapPoint({1, 1}, TacScale), (POINT{0, 0}));
  EXPECT_EQ(HexToMapPoint({2, 1}, TacScale), (POINT{60, 32}));
  // Even columns sit half a hex lower: x = 27 * 60 = 1620, y = 25 * 64 + 32 = 1632.
  EXPECT_EQ(HexToMapPoint({28, 26}, TacScale), (POINT{1620, 1632}));
  EXPECT_EQ(HexToClientPoint({5, 7}, {5, 7}, TacScale), (POINT{0, 0}));
  EXPECT_EQ(HexToClientPoint({6, 7}, {5, 7}, TacScale), (POINT{60, 32}));
  EXPECT_EQ(HexToClientPoint({4, 6}, {5, 7}, OpScale), (POINT{-30, -16}));  // the margin hexes
  EXPECT_EQ(HexToViewPoint({4, 6}, {5, 7}, OpScale), (POINT{0, 0}));
}

struct PointCase {
  int x, y;
  std::int16_t col, row;
  // When false, col and row still hold the hex that must be stored, such as row 0 above the map.
  bool onMap;
};

TEST_F(MapGeometry, ClientPointsOfTheFirstHexes) {
  const PointCase tac[] = {
      {0, 0, 0, 0, false},  {16, 0, 1, 1, true},  {30, 32, 1, 1, true}, {15, 0, 0, 0, false},
      {62, 40, 1, 1, true}, {70, 10, 2, 0, false}, {0, 34, 0, 1, false}, {1, 34, 1, 1, true},
      {14, 63, 0, 1, false}, {15, 63, 1, 1, true},
  };
  const PointCase op[] = {{7, 0, 0, 0, false}, {8, 0, 1, 1, true}, {6, 31, 0, 1, false}, {7, 31, 1, 1, true}};
  for (const auto& [cases, scale] : {std::pair{std::span<const PointCase>(tac), &TacScale},
                                     std::pair{std::span<const PointCase>(op), &OpScale}}) {
    for (const auto& c : cases) {
      THexPos h;
      // The slanted sides decide at the corners: at Tac (16, 0) is in hex (1, 1), while (15, 0)
      // gives (0, 0) and false.
      EXPECT_EQ(ClientPointToHex({c.x, c.y}, {1, 1}, *scale, h), c.onMap) << c.x << "," << c.y;
      EXPECT_EQ(h, (THexPos{c.col, c.row})) << c.x << "," << c.y << " gave " << h.Col << "," << h.Row;
    }
  }
}

// Inside the closed hex (its mask's inside or its outline) at q, relative to the cell origin.
bool InClosedHex(const TMapScale& s, POINT q) {
  // The limits are inclusive and tested first, so the bitmaps are not asked for a pixel outside
  // them. An outline pixel reads as zero, hence the negation below.
  if (q.x < 0 || q.y < 0 || q.x > s.HexW || q.y > s.HexH + 1) return false;
  return HexBitmapPixel(s, HexBitmapKind::HexMask, q.x, q.y) || !HexBitmapPixel(s, HexBitmapKind::Outline, q.x, q.y);
}

// Every pixel of a patch lies in the closed hex it is given; a pixel inside a hex's mask gets that hex;
// a pixel on an edge two hexes share gets the one to the right of it, or in the same column the lower.
TEST_F(MapGeometry, EveryPixelOfAPatchAgainstTheHexMasks) {
  for (const TMapScale* s : {&TacScale, &OpScale}) {
    // An odd and an even first column, because the half-hex shift depends on the column's parity.
    for (const THexPos topLeft : {THexPos{3, 4}, THexPos{4, 4}}) {
      SCOPED_TRACE(testing::Message() << "hex width " << s->HexW << " top-left " << topLeft.Col);
      int failures = 0;
      // Both loops stop once five failures are counted, so one wrong formula does not flood the
      // log.
      for (int y = 0; y < 3 * s->HexH && failures < 5; ++y) {
        for (int x = 0; x < 4 * s->ColPitch && failures < 5; ++x) {
          THexPos h;
          ASSERT_TRUE(ClientPointToHex({x, y}, topLeft, *s, h));
          const POINT o = HexToClientPoint(h, topLeft, *s);
          if (!InClosedHex(*s, {x - o.x, y - o.y})) {
            ++failures;
            ADD_FAILURE() << "(" << x << "," << y << ") gave " << h.Col << "," << h.Row << " outside it";
          }
          // Looks two hexes each way for another claim to the same pixel. A claim by mask is
          // always a failure; a claim by edge is one only if that hex lies to the right, or lower
          // in the same column.
          for (int dc = -2; dc <= 2; ++dc) {
            for (int dr = -2; dr <= 2; ++dr) {
              const THexPos g{static_cast<std::int16_t>(h.Col + dc), static_cast<std::int16_t>(h.Row + dr)};
              if (g == h) continue;
              const POINT go = HexToClientPoint(g, topLeft, *s);
              const POINT q{x - go.x, y - go.y};
              if (q.x >= 0 && q.y >= 0 && q.x <= s->HexW && q.y <= s->HexH + 1 &&
                  HexBitmapPixel(*s, HexBitmapKind::HexMask, q.x, q.y)) {
                ++failures;
                ADD_FAILURE() << "(" << x << "," << y << ") inside " << g.Col << "," << g.Row << " gave " << h.Col
                              << "," << h.Row;
              } else if (InClosedHex(*s, q) && (go.x > o.x || (go.x == o.x && go.y > o.y))) {
                ++failures;
                ADD_FAILURE() << "(" << x << "," << y << ") on the edge of " << g.Col << "," << g.Row
                              << " went to the left or upper hex " << h.Col << "," << h.Row;
              }
            }
          }
        }
      }
    }
  }
}

TEST_F(MapGeometry, CellCentresGiveTheirHex) {
  for (const TMapScale* s : {&TacScale, &OpScale}) {
    for (std::int16_t c = 2; c <= 8; ++c) {
      for (std::int16_t r = 3; r <= 6; ++r) {
        const POINT o = HexToClientPoint({c, r}, {2, 3}, *s);
        THexPos h;
        ClientPointToHex({o.x + s->HalfW, o.y + s->HalfH}, {2, 3}, *s, h);
        EXPECT_EQ(h, (THexPos{c, r}));
      }
    }
  }
}

TEST_F(MapGeometry, PicturePixelsToHexesAreClamped) {
  EXPECT_EQ(MapPointToHex({0, 0}, TacScale, 28, 26), (THexPos{1, 1}));
  // 60 / 60 gives column 2, whose first hex starts at y = 32, so 20 - 32 is negative and counts as
  // row 1. For y = 100, 68 / 64 = 1 gives row 2.
  EXPECT_EQ(MapPointToHex({60, 20}, TacScale, 28, 26), (THexPos{2, 1}));  // even column, raised to 0
  EXPECT_EQ(MapPointToHex({60, 100}, TacScale, 28, 26), (THexPos{2, 2}));
  EXPECT_EQ(MapPointToHex({5000, 5000}, TacScale, 28, 26), (THexPos{28, 26}));
  EXPECT_EQ(MapPointToHex({-10, -10}, TacScale, 28, 26), (THexPos{1, 1}));
}

}  // namespace
