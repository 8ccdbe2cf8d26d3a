/*
 * Checks the arithmetic of the hex grid: neighbours, distances, the direction and kind of a line,
 * map bounds and the two names of one hexside. Columns are staggered, so the row of a slanting
 * neighbour depends on whether the column is odd or even. Directions run from 1 to 6, and the
 * opposite one lies three further on.
 */
#include <gtest/gtest.h>

#include "model/HexGeometry.h"
#include "tests/model/support/ModelFixture.h"

namespace {

using mgtest::ModelTest;
using GeometryTest = ModelTest;

TEST_F(GeometryTest, NeighboursByColumnParity) {
  // From odd column 3 a step north-east goes up a row, to (4,9); from even column 4 it keeps the
  // row, to (5,10). The last two rows step off the map: GetAdjacentHex still gives the position,
  // and IsOnMap has to be asked separately.
  struct Case {
    THexPos From;
    std::int16_t Dir;
    THexPos To;
  } cases[] = {
      {{3, 10}, DirN, {3, 9}},  {{3, 10}, DirNE, {4, 9}},  {{3, 10}, DirSE, {4, 10}}, {{3, 10}, DirS, {3, 11}},
      {{3, 10}, DirSW, {2, 10}}, {{3, 10}, DirNW, {2, 9}}, {{4, 10}, DirN, {4, 9}},   {{4, 10}, DirNE, {5, 10}},
      {{4, 10}, DirSE, {5, 11}}, {{4, 10}, DirS, {4, 11}}, {{4, 10}, DirSW, {3, 11}}, {{4, 10}, DirNW, {3, 10}},
      {{5, 1}, DirN, {5, 0}},   {{28, 3}, DirNE, {29, 3}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetAdjacentHex(c.From, c.Dir), c.To) << c.From.Col << "," << c.From.Row << " dir " << c.Dir;
    THexPos out;
    MoveHex(c.From, c.Dir, out);
    EXPECT_EQ(out, c.To);
    // Stepping back across the opposite side returns to the start.
    EXPECT_EQ(GetAdjacentHex(c.To, GetOppositeDir(c.Dir)), c.From);
    EXPECT_EQ(HexDistance(c.From, c.To), 1);
  }
  EXPECT_FALSE(IsOnMap({5, 0}));
  EXPECT_FALSE(IsOnMap({29, 3}));
  EXPECT_TRUE(IsOnMap({28, 26}));
}

TEST_F(GeometryTest, OffMapBeforeBoundsAreSet) {
  SetMapBounds(0, 0);
  EXPECT_FALSE(IsOnMap({1, 1}));
  EXPECT_FALSE(IsOnMap({14, 13}));
}

TEST_F(GeometryTest, Distances) {
  // Going south-east from column 1 to 28 takes 27 steps, and the 13 taken from even columns each
  // gain a row, reaching row 14. Twelve rows remain to row 26, which makes 39.
  EXPECT_EQ(HexDistance({1, 1}, {28, 26}), 39);
  EXPECT_EQ(HexDistance({28, 26}, {1, 1}), 39);
  EXPECT_EQ(HexDistance({3, 10}, {4, 9}), 1);
  EXPECT_EQ(HexDistance({7, 7}, {7, 7}), 0);
  EXPECT_EQ(HexDistance({10, 10}, {12, 9}), 2);
}

TEST_F(GeometryTest, DirectionAndLineKind) {
  // The starting hex itself is also a valid target and answers direction 4, kind 1. Kind 1 marks a
  // target on one of the six straight lines, such as (12,9), two north-east steps away.
  struct Case {
    THexPos To;
    std::int16_t Dir, Kind;
  } cases[] = {
      {{10, 10}, 4, 1}, {{10, 7}, 1, 1}, {{11, 10}, 2, 1}, {{12, 9}, 2, 1}, {{11, 9}, 1, 5},
      {{11, 8}, 1, 3},  {{12, 8}, 1, 4}, {{12, 10}, 2, 5}, {{8, 11}, 5, 1}, {{10, 13}, 4, 1},
  };
  for (const Case& c : cases) {
    std::int16_t dir = 0, kind = 0;
    GetHexDirection({10, 10}, c.To, dir, kind);
    EXPECT_EQ(dir, c.Dir) << c.To.Col << "," << c.To.Row;
    EXPECT_EQ(kind, c.Kind) << c.To.Col << "," << c.To.Row;
  }
}

TEST_F(GeometryTest, EveryDirectionPointsAtItsNeighbour) {
  for (THexPos from : {THexPos{10, 10}, THexPos{11, 10}})
    for (std::int16_t d = 1; d <= 6; ++d) {
      std::int16_t dir = 0, kind = 0;
      GetHexDirection(from, GetAdjacentHex(from, d), dir, kind);
      EXPECT_EQ(dir, d);
      EXPECT_EQ(kind, HexLineAxis);
    }
}

TEST_F(GeometryTest, AdjacentHexSide) {
  // The same edge seen from the other hex: side 2 of (3,10) is side 5 of its neighbour (4,9).
  EXPECT_EQ(GetAdjacentHexSide({3, 10, 2}), (THexSide{4, 9, 5}));
  EXPECT_EQ(GetAdjacentHexSide({4, 10, 3}), (THexSide{5, 11, 6}));
}

}  // namespace
