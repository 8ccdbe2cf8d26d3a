/*
 * Builds the hex map from a terrain file and checks what the loader adds, corrects, reports and
 * refuses. Each case fills a TerrainCells, changes some words, writes it out and calls
 * ReadHexMapData, which puts the result into the global HexArray. In a cell, word 0 is the
 * terrain, words 1 to 6 are the hexsides by direction and word 7 is the country. A hexside is
 * stored in both hexes that share it, so the loader has to keep the two copies equal, and
 * CheckHexsides tests this rule on its own.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/HexMap.h"
#include "model/MapTables.h"
#include "tests/model/support/ModelFixture.h"

namespace {

using mgtest::ModelTest;
using mgtest::TerrainCells;

class HexMapTest : public ModelTest {
 protected:
  // The file has to be written before the load reads it. HFILE_ERROR stands in place of an open
  // save file, so the map is built as for a new game.
  LoadResult Build(const TerrainCells& t) {
    t.Write();
    return ReadHexMapData(HFILE_ERROR);
  }
};

TEST_F(HexMapTest, NewGameGetsFeaturesAndPatches) {
  TerrainCells t;
  t.At(2, 15).Word[0] = TerrainForest;  // patched to clear with rail whatever the file holds
  t.At(1, 4).Word[0] = TerrainMountain;  // an exit box whatever the file holds
  ASSERT_TRUE(Build(t).Ok());
  EXPECT_TRUE(gModel.HexArrayLoaded);
  const THexRec& moscow = HexArray[16][10];
  EXPECT_EQ(moscow.City, CityMoscow);
  EXPECT_TRUE(moscow.BaseTerrain & TerrainCity);
  EXPECT_EQ(HexArray[2][15].BaseTerrain, TerrainClear | TerrainRail);
  EXPECT_EQ(HexArray[2][15].Terrain, TerrainClear | TerrainRail);
  EXPECT_EQ(HexArray[2][15].Resource, 4);
  EXPECT_EQ(HexArray[19][26].Resource, 10);
  // Zones are numbered from 1, so the loop includes ExitZoneCount itself.
  for (int z = 1; z <= ExitZoneCount; ++z) {
    THexPos box = ExitZones[z].Box;
    EXPECT_EQ(HexArray[box.Col][box.Row].BaseTerrain, TerrainExitBox) << "zone " << z;
  }
  for (THexPos p : {THexPos{4, 16}, THexPos{5, 15}, THexPos{5, 16}, THexPos{5, 17}})
    EXPECT_EQ(HexArray[p.Col][p.Row].Country, CountryRomania);
  // A new map belongs to nobody yet: -1 is neither side.
  EXPECT_EQ(HexArray[7][7].Control, -1);
  EXPECT_EQ(HexArray[7][7].Neighbor[DirNE], (THexPos{8, 6}));
  EXPECT_EQ(host.Count("FatalError"), 0);
}

TEST_F(HexMapTest, HexsidesAgreeAcrossEverySide) {
  TerrainCells t;
  t.At(10, 10).Word[0] = TerrainSea;
  // Sea and blocked hexes carry no country. On land the same value would be reported.
  t.At(10, 10).Word[7] = 0xFFFF;
  t.At(12, 12).Word[0] = TerrainBlocked;
  t.At(12, 12).Word[7] = 0xFFFF;
  // The rail is written into the words of both hexes, because one that stands on a single side is
  // refused.
  t.At(12, 12).Word[DirN] = t.At(12, 11).Word[DirS] = HexsideRail;
  t.At(5, 5).Word[DirS] = HexsideWall;
  t.At(6, 6).Word[DirSE] = HexsideStraight | HexsideClear;  // only this hex's word: the build mirrors it
  ASSERT_TRUE(Build(t).Ok());
  for (int col = 1; col <= MapCols; ++col)
    for (int row = 1; row <= MapRows; ++row)
      for (std::int16_t d = 1; d <= 6; ++d) {
        THexPos n = GetAdjacentHex({static_cast<std::int16_t>(col), static_cast<std::int16_t>(row)}, d);
        // At the map edge there is no second hex to compare with.
        if (!IsOnMap(n)) continue;
        ASSERT_EQ(HexArray[col][row].HexSide[d], HexArray[n.Col][n.Row].HexSide[GetOppositeDir(d)])
            << col << "," << row << " dir " << d;
      }
  // A side between sea and land ends as sea plus impassable, from either hex.
  for (std::int16_t d = 1; d <= 6; ++d) EXPECT_EQ(HexArray[10][10].HexSide[d], HexsideSea | HexsideImpassable);
  // A blocked hex: impassable except across its rail side, which gives it rail terrain.
  EXPECT_EQ(HexArray[12][12].HexSide[DirN], HexsideRail);
  EXPECT_EQ(HexArray[12][12].HexSide[DirS], HexsideImpassable);
  EXPECT_TRUE(HexArray[12][12].BaseTerrain & TerrainRail);
  EXPECT_EQ(HexArray[5][5].HexSide[DirS], HexsideImpassable | HexsideMountain);
  // Clear turns into restricted on this side, and the loop above has already shown that (7,7),
  // which had no such word, now agrees.
  EXPECT_EQ(HexArray[6][6].HexSide[DirSE], HexsideStraight | HexsideRestricted);
  // The fortress cities get their mark on every side, the others lose theirs.
  THexPos leningrad = CityTable[CityLeningrad].Hex;
  for (std::int16_t d = 1; d <= 6; ++d) EXPECT_TRUE(HexArray[leningrad.Col][leningrad.Row].HexSide[d] & HexsideFortress);
  EXPECT_EQ(HexArray[7][7].HexSide[DirN], HexsideClear);
}

// A disagreement is reported from the hex the check meets first (columns, then rows), whichever of the
// two hexes holds the odd word and whichever way the side faces from it.
TEST_F(HexMapTest, AHexsideDisagreementNamesTheHexMetFirst) {
  ASSERT_TRUE(Build(TerrainCells()).Ok());
  struct Case {
    THexPos Hex;
    std::int16_t Dir;
    const char* Message;
  } cases[] = {
      {{7, 7}, DirN, "Bad file format: hex 7,6 and hex 7,7 disagree about their hexside"},
      {{7, 7}, DirS, "Bad file format: hex 7,7 and hex 7,8 disagree about their hexside"},
      {{7, 7}, DirNE, "Bad file format: hex 7,7 and hex 8,6 disagree about their hexside"},
      {{7, 7}, DirNW, "Bad file format: hex 6,6 and hex 7,7 disagree about their hexside"},
      {{8, 6}, DirSW, "Bad file format: hex 7,7 and hex 8,6 disagree about their hexside"},
      {{8, 6}, DirSE, "Bad file format: hex 8,6 and hex 9,7 disagree about their hexside"},
      {{1, 1}, DirS, "Bad file format: hex 1,1 and hex 1,2 disagree about their hexside"},
      {{MapCols, MapRows}, DirN, "Bad file format: hex 28,25 and hex 28,26 disagree about their hexside"},
  };
  // Static storage keeps this large array off the stack. It is filled again from the built map for
  // each case, so no change carries over.
  static THexGrid grid;
  for (const Case& c : cases) {
    std::memcpy(grid, HexArray, sizeof grid);
    // The copy must pass before it is changed, so the failure below can come from nothing but the
    // flipped bit.
    ASSERT_TRUE(CheckHexsides(grid, 3, "Bad file format").Ok());
    // Flipping the rail bit in one hex's copy makes the two copies differ whatever the side held
    // before.
    grid[c.Hex.Col][c.Hex.Row].HexSide[c.Dir] ^= HexsideRail;
    const LoadResult r = CheckHexsides(grid, 3, "Bad file format");
    EXPECT_FALSE(r.Ok());
    EXPECT_STREQ(r.Message, c.Message);
    // The code is the one handed in by the caller; CheckHexsides just passes it back.
    EXPECT_EQ(r.Code, 3);
  }
}

TEST_F(HexMapTest, HexsideCorrectionsInOrder) {
  // The corrections work on the mask: a lake becomes impassable, marsh pushes out clear, and a
  // fortress mark away from a fortress city is dropped. In the last row mountain and clear
  // together give way to restricted because the side is straight.
  struct Case {
    std::uint16_t Terrain;
    std::uint16_t Side;
    std::uint16_t Want;
  } cases[] = {
      {TerrainClear, HexsideLake, HexsideLake | HexsideImpassable},
      {TerrainClear, HexsideWall | HexsideClear, HexsideImpassable | HexsideMountain},
      {TerrainClear, HexsideRestricted | HexsideForest | HexsideClear, HexsideRestricted | HexsideClear},
      {TerrainClear, HexsideMarsh | HexsideClear, HexsideMarsh},
      {TerrainClear, HexsideFortress | HexsideClear, HexsideClear},
      {TerrainClear, HexsideStraight | HexsideMountain | HexsideClear, HexsideStraight | HexsideRestricted},
  };
  for (const Case& c : cases) {
    // Each case builds a whole map, so the state left by the one before is cleared and the bounds
    // are set again before the build.
    ResetModelState();
    SetMapBounds(MapCols, MapRows);
    TerrainCells t;
    t.At(20, 20).Word[0] = c.Terrain;
    t.At(20, 20).Word[DirS] = c.Side;
    // Both words get the same mask, so the result shows the correction itself and not the mending
    // of a difference.
    t.At(20, 21).Word[DirN] = c.Side;
    ASSERT_TRUE(Build(t).Ok());
    EXPECT_EQ(HexArray[20][20].HexSide[DirS], c.Want) << std::hex << c.Side;
  }
}

TEST_F(HexMapTest, LandWithoutCountryIsReportedAndBuilt) {
  TerrainCells t;
  t.At(9, 9).Word[7] = 0xFFFF;
  t.At(10, 9).Word[0] = TerrainSea;
  t.At(10, 9).Word[7] = 0xFFFF;
  ASSERT_TRUE(Build(t).Ok());
  // The whole call list is compared: the land hex (9,9) is reported once, and the sea hex beside
  // it with the same country word is not reported at all.
  EXPECT_EQ(host.Calls, std::vector<std::string>{"FatalError Country [9] [9]"});
  EXPECT_EQ(HexArray[9][9].Country, CountryNone);
}

TEST_F(HexMapTest, BadTerrainFilesAreRefusedAndChangeNothing) {
  TerrainCells good;
  ASSERT_TRUE(Build(good).Ok());
  // Control is not part of the terrain file, so a load that rebuilt the array before refusing
  // would wipe this mark.
  HexArray[3][3].Control = 1;  // a mark the refused loads must leave alone
  struct Case {
    const char* What;
    int Code;
    std::vector<std::uint8_t> Bytes;
  };
  std::vector<Case> cases;
  auto bytes = good.Bytes();
  // One byte too few is refused just like an empty file: the length has to match exactly.
  cases.push_back({"short", 5, {bytes.begin(), bytes.end() - 1}});
  cases.push_back({"empty", 5, {}});
  // One word of hex 4,4 changed.
  auto damaged = [&](int word, std::uint16_t value) {
    // Starts from a copy of the good cells, so each case carries a single fault.
    TerrainCells t = good;
    t.At(4, 4).Word[word] = value;
    return t.Bytes();
  };
  cases.push_back({"country 9", 5, damaged(7, 9)});
  cases.push_back({"country -2", 5, damaged(7, 0xFFFE)});
  cases.push_back({"terrain bit", 5, damaged(0, 0x801)});
  cases.push_back({"hexside bit", 5, damaged(2, 0x8001)});
  // A rail in hex 4,4's word of its north side that the neighbour's word lacks: no correction mends it,
  // and a game on it would save hexsides that no load takes.
  cases.push_back({"one-sided hexside", 5, damaged(DirN, HexsideClear | HexsideRail)});
  for (const Case& c : cases) {
    mgtest::WriteBytes(TerrainFile, c.Bytes);
    LoadResult r = ReadHexMapData(HFILE_ERROR);
    EXPECT_EQ(r.Code, c.Code) << c.What;
    EXPECT_NE(r.Message[0], '\0') << c.What;
    EXPECT_EQ(HexArray[3][3].Control, 1) << c.What;
  }
  std::remove(TerrainFile);
  // The file is deleted and the installed data are taken away as well, so there is no terrain to
  // find. This gives code 4, apart from the 5 of a damaged file.
  WithoutInstalledData();
  EXPECT_EQ(ReadHexMapData(HFILE_ERROR).Code, 4);
  EXPECT_EQ(HexArray[3][3].Control, 1);
}

// The same function takes terrain masks and hexside masks, and a mask with several bits still
// gives one colour, as exit box with mountain does.
TEST_F(HexMapTest, TerrainColours) {
  EXPECT_EQ(GetTerrainColor(0x12), 0xFF8000u);
  EXPECT_EQ(GetTerrainColor(0x0A), 0x008000u);
  EXPECT_EQ(GetTerrainColor(0x101), 0xFFFFFFu);
  EXPECT_EQ(GetTerrainColor(HexsideImpassable), 0x000000u);
  EXPECT_EQ(GetTerrainColor(HexsideLake), 0xC04000u);
  EXPECT_EQ(GetTerrainColor(TerrainExitBox | TerrainMountain), 0x004080u);
}

}  // namespace
