// The contents of the information windows from small hand-made states.
#include <gtest/gtest.h>

#include <string>

#include "display/CadreWin.h"
#include "display/ProdWin.h"
#include "display/SeaCtrlWin.h"
#include "display/TerrainWn.h"
#include "display/VictoryWin.h"
#include "model/ExitZones.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/Production.h"
#include "model/SeaZones.h"

namespace {

// Each test sets up a small state in the global model (holders of hexes and exit zones, supply,
// units, the side in view), has one of the window functions build its content, and compares the
// texts. The content comes back as a grid of strings or a caption, so no window has to be opened.
// SetUp resets the model first, because those globals outlive a test. Cells are read at fixed
// places where the layout itself is under test, and through Find where a line may move.
class InfoWindows : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelState();
    SetMapBounds(28, 26);
    // Sides serve as array indexes, so -1 can never be one: each hex starts without a holder,
    // whatever the reset left there.
    for (auto& col : HexArray)
      for (auto& h : col) h.Control = -1;
    // Zones count from 1 up to and including ExitZoneCount; entry 0 is not touched.
    for (int z = 1; z <= ExitZoneCount; ++z) ExitZones[z].Holder = -1;
  }
  // Writes the supply of the holding side and leaves the other side's entry alone. With supply 0
  // the hex is held but cut off.
  static void Hold(const THexPos& hex, int side, std::uint8_t supply) {
    HexArray[hex.Col][hex.Row].Control = static_cast<std::int16_t>(side);
    SupplyMap[hex.Col][hex.Row][side] = supply;
  }
  // Finds a text in the grid; false when absent.
  static bool Find(const TCellGrid& g, const std::string& text, int& row, int& col) {
    // Scans row by row for an exact match and stops at the first. The caller's row and col are the
    // loop counters themselves, so on success they point at the cell and its neighbours can be
    // read from there. On failure they have run past the grid, which is why callers assert the
    // result before using them.
    for (row = 0; row < g.Rows; ++row)
      for (col = 0; col < g.Cols; ++col)
        if (g.At(row, col) == text) return true;
    return false;
  }
};

TEST_F(InfoWindows, ProductionListsCitiesByController) {
  const int danzig = CityDanzig, warsaw = CityWarsaw, moscow = CityMoscow;
  Hold(CityTable[danzig].Hex, SideGerman, SupplyRail);
  Hold(CityTable[warsaw].Hex, SideGerman, 0);  // held, cut off: "NRS", nothing added
  Hold(CityTable[moscow].Hex, SideSoviet, SupplySea);
  ExitZones[13].Holder = SideGerman;
  const TCellGrid g = ProdWinCells();
  EXPECT_EQ(g.Rows, ProdWinRowCount());
  EXPECT_EQ(g.Cols, 9);
  // The nine columns form three groups of three: name, Soviet value, German value. Column 3 thus
  // opens the second group and column 8 is the German column of the third.
  EXPECT_EQ(g.At(0, 3), "Center");
  EXPECT_EQ(g.At(0, 8), "Ger");
  EXPECT_EQ(g.At(1, 0), "Base Production");
  EXPECT_EQ(g.At(2, 0), "");
  EXPECT_EQ(g.At(3, 0), CityTable[danzig].Name);  // the first city with a value
  int row = 0, col = 0;
  ASSERT_TRUE(Find(g, CityTable[danzig].Name, row, col));
  EXPECT_EQ(g.At(row, col + 2), std::to_string(CityTable[danzig].Value));
  // The side that does not hold the city gets an empty cell, not "0".
  EXPECT_EQ(g.At(row, col + 1), "");
  ASSERT_TRUE(Find(g, CityTable[warsaw].Name, row, col));
  EXPECT_EQ(g.At(row, col + 2), "NRS");
  ASSERT_TRUE(Find(g, CityTable[moscow].Name, row, col));
  EXPECT_EQ(g.At(row, col + 1), std::to_string(CityTable[moscow].Value));
  ASSERT_TRUE(Find(g, "Caucasus Front", row, col));
  EXPECT_EQ(g.At(row, col + 1), "");
  // The 20 comes from zone 13, the one exit zone given a holder here.
  EXPECT_EQ(g.At(row, col + 2), "20");
  EXPECT_FALSE(Find(g, "Urals Front", row, col));  // shown only when not 0
  ASSERT_TRUE(Find(g, "Total", row, col));
  EXPECT_EQ(g.At(row, col + 1), std::to_string(GetBaseProd(SideSoviet) + CityTable[moscow].Value));
  // Warsaw is German too but cut off, so its value is missing from the sum: base, Danzig and the
  // 20 of the Caucasus line.
  EXPECT_EQ(g.At(row, col + 2), std::to_string(GetBaseProd(SideGerman) + CityTable[danzig].Value + 20));
}

TEST_F(InfoWindows, ProductionFrontsAndGroups) {
  for (int z = 1; z <= 5; ++z) ExitZones[z].Holder = SideSoviet;  // Baltic: -6 each for the Germans
  ExitZones[15].Holder = SideGerman;
  const TCellGrid g = ProdWinCells();
  int row = 0, col = 0;
  ASSERT_TRUE(Find(g, "Baltic Front", row, col));
  // Five zones at -6 each make -30, shown in the German column although the Soviets hold the
  // zones.
  EXPECT_EQ(g.At(row, col + 2), "-30");
  ASSERT_TRUE(Find(g, "Urals Front", row, col));
  EXPECT_EQ(g.At(row, col + 1), "-2");
  ASSERT_TRUE(Find(g, "Caucasus Front", row, col));
  EXPECT_EQ(g.At(row, col + 1), "10");
  // Lines that fill a group go on at row 1 of the next: no line sits in row 2 of groups 1 and 2, and
  // row 1 of group 1 holds a line.
  EXPECT_NE(g.At(1, 3), "");
  EXPECT_EQ(g.At(2, 0), "");
}

// A list longer than its table loses its tail: writes outside the grid change no cell.
TEST(CellGrid, WritesOutsideTheGridAreDropped) {
  // Valid rows are 0 to 2 and valid columns 0 to 3; the cases probe just past each edge.
  TCellGrid g(3, 4);
  struct Case {
    int Row, Col;
    bool Kept;
  } cases[] = {{0, 0, true}, {2, 3, true}, {3, 0, false}, {0, 4, false}, {-1, 0, false}, {0, -1, false}, {1, 7, false}};
  for (const Case& c : cases) g.Set(c.Row, c.Col, "x");
  int filled = 0;
  // Counts over the stored cells, so a write that wrapped shows up as well: row 0, column 4 taken
  // as index 4 would fill row 1, column 0 and make the count 3.
  for (const std::string& cell : g.Cells) filled += cell == "x";
  EXPECT_EQ(filled, 2);
  EXPECT_EQ(g.At(0, 0), "x");
  EXPECT_EQ(g.At(2, 3), "x");
  EXPECT_EQ(g.At(1, 3), "");  // row 0 col 7 would land here if the row wrapped
}

// With every front and group showing, the lines still fit the table the window is sized for.
TEST_F(InfoWindows, ProductionWithEveryLineShowing) {
  for (int z = 1; z <= 10; ++z) ExitZones[z].Holder = SideSoviet;
  for (int z = 15; z <= 20; ++z) ExitZones[z].Holder = SideGerman;
  ExitZones[23].Holder = SideGerman;
  // The Arctic line is brought up by Soviet supply on the zone's inner hex; the holder of zone 21
  // stays -1.
  const THexPos arctic = ExitZones[21].Inner;
  SupplyMap[arctic.Col][arctic.Row][SideSoviet] = SupplyRail;
  const TCellGrid g = ProdWinCells();
  EXPECT_EQ(g.Rows, ProdWinRowCount());
  int row = 0, col = 0;
  // Writes below the last row are dropped silently, so a table that is too short would show here
  // as a line that cannot be found.
  for (const char* line : {"Baltic Front", "Balkan Front", "Urals Front", "Finnish Front", "Arctic Front", "Total"})
    EXPECT_TRUE(Find(g, line, row, col)) << line;
}

TEST_F(InfoWindows, CadrePoolByTypeForTheSideInView) {
  // Selects whose pool is listed, so it has to be set before the cells are built.
  LocalSide = SideGerman;
  auto pool = [](int side, int u, std::uint16_t type, std::uint16_t flags) {
    Units[side][u].Status = StatusEliminated;
    Units[side][u].Type = type;
    Units[side][u].Flags = flags;
  };
  pool(SideGerman, 3, UnitInfantry, UnitFlagMountain);  // counts as infantry
  pool(SideGerman, 4, UnitInfantry, 0);
  pool(SideGerman, 5, UnitInfantry, UnitFlagSatellite);
  pool(SideGerman, 6, UnitArmor, 0);
  // A unit on the map is no cadre: the armor count below stays 1, not 2.
  Units[SideGerman][7].Status = StatusOnMap;
  Units[SideGerman][7].Type = UnitArmor;
  // Must not appear in the German list; it is looked for after the view switches.
  pool(SideSoviet, 2, UnitShock, 0);
  TCellGrid g = CadreWinCells();
  EXPECT_STREQ(CadreWinTitle(), "German Cadres");
  EXPECT_EQ(g.At(0, 1), "Num");
  EXPECT_EQ(g.At(2, 0), "Armor");
  EXPECT_EQ(g.At(2, 1), "1");
  EXPECT_EQ(g.At(4, 0), "Infantry");
  // Units 3 and 4. Unit 5 has the same type, but its satellite flag moves it to a row of its own.
  EXPECT_EQ(g.At(4, 1), "2");
  EXPECT_EQ(g.At(4, 2), std::to_string(GetProdVal(SideGerman, UnitInfantry, 0, true)));
  EXPECT_EQ(g.At(5, 0), "Satellite");
  EXPECT_EQ(g.At(5, 1), "1");
  // The price is asked for with the satellite flag, the same one that separates this row from
  // plain infantry.
  EXPECT_EQ(g.At(5, 2), std::to_string(GetProdVal(SideGerman, UnitInfantry, UnitFlagSatellite, true)));
  EXPECT_EQ(g.At(6, 0), "");
  // The view switches side: title and rows follow.
  LocalSide = SideSoviet;
  // The grid is a snapshot, so it has to be built again after LocalSide changes.
  g = CadreWinCells();
  EXPECT_STREQ(CadreWinTitle(), "Soviet Cadres");
  EXPECT_EQ(g.At(5, 0), "Shock");
  EXPECT_EQ(g.At(5, 1), "1");
  // No Soviet cavalry was put in the pool, yet its row is there: a row does not depend on having
  // units.
  EXPECT_EQ(g.At(6, 0), "Cavalry");
}

TEST_F(InfoWindows, SeaZonesShowTheControllingPortsHolder) {
  // Baku is reached through the port table of zone 7, so the hex being held is the one the table
  // names for that zone.
  const auto& baku = CityTable[SeaZonePorts[7][1]];
  Hold(baku.Hex, SideSoviet, SupplyRail);
  const TCellGrid g = SeaCtrlWinCells();
  EXPECT_EQ(g.At(1, 0), "Baltic Sea");
  EXPECT_EQ(g.At(1, 1), "Danzig");
  // Nobody holds Danzig here: the port is still named and the holder's cell stays empty.
  EXPECT_EQ(g.At(1, 2), "");
  EXPECT_EQ(g.At(7, 0), "Caspian Sea");
  EXPECT_EQ(g.At(7, 1), "Baku");
  EXPECT_EQ(g.At(7, 2), "Soviet");
}

TEST_F(InfoWindows, VictoryHidesTheOpponentsHQsUntilTheEnd) {
  // Index 0 fills the Soviet row and index 1 the German row, one below the other under the header.
  VictoryStandings v;
  v.Prod[0] = 5;
  v.HQs[0] = 7;
  v.HQs[1] = 9;
  v.Total[0] = 12;
  v.Total[1] = 20;
  v.Handicap = 3;
  PlayMode = ModeInteractive;
  LocalSide = SideGerman;
  TCellGrid g = VictoryWinCells(v, false);
  EXPECT_EQ(g.At(0, 2), "HQ's");
  EXPECT_EQ(g.At(1, 0), "Soviets");
  EXPECT_EQ(g.At(1, 2), "??");
  EXPECT_EQ(g.At(1, 9), "12+");
  EXPECT_EQ(g.At(2, 2), "9");
  EXPECT_EQ(g.At(2, 9), "20");
  EXPECT_EQ(g.At(2, 8), "3");
  // The handicap stands in the German row; the Soviet cell holds one blank, not an empty text.
  EXPECT_EQ(g.At(1, 8), " ");
  g = VictoryWinCells(v, true);
  EXPECT_EQ(g.At(1, 2), "7");
  EXPECT_EQ(g.At(1, 9), "12");
  // Blots out both totals and the handicap, even with the game over.
  v.Winter1944 = 1;
  g = VictoryWinCells(v, true);
  EXPECT_EQ(g.At(1, 9), "**");
  EXPECT_EQ(g.At(2, 9), "**");
  EXPECT_EQ(g.At(2, 8), "**");
}

TEST_F(InfoWindows, VictoryLevelTexts) {
  VictoryStandings v;
  // The level and the winner are globals, while the margin comes from the standings, so both have
  // to be set. A draw names no side.
  VictoryLevel = VictoryDraw;
  v.Margin = 0;
  EXPECT_EQ(VictoryLevelText(v), "Victory Level : Draw +0");
  VictoryLevel = VictoryMajor;
  VictoryWinner = SideGerman;
  v.Margin = 14;
  EXPECT_EQ(VictoryLevelText(v), "Victory Level : German Major +14");
  // Replaces the level and drops the margin but keeps the side: "Major +14" becomes "Unknown".
  v.NoDecision = 1;
  EXPECT_EQ(VictoryLevelText(v), "Victory Level : German Unknown");
}

TEST_F(InfoWindows, TerrainCaptions) {
  struct Case {
    int zone;
    const char* caption;
  };
  // The zone number picks the letter, 3 giving C and 14 giving N. The letter is either doubled or
  // followed by a blank, so the caption keeps its width.
  for (const Case& c : {Case{3, "Exit Zone C "}, Case{14, "Exit Zone NN"}, Case{21, "Exit Zone UU"},
                        Case{22, "Exit Zone V "}}) {
    const THexPos box = ExitZones[c.zone].Box;
    HexArray[box.Col][box.Row].BaseTerrain = TerrainExitBox;
    EXPECT_EQ(TerrainWnCaption(box), c.caption);
  }
  HexArray[5][12].Country = CountryNone;
  // Column first, then row, two digits each: column 5, row 12 gives "0512".
  EXPECT_EQ(TerrainWnCaption({5, 12}), "Terrain 0512");
  HexArray[9][3].Country = CountryPoland;
  EXPECT_EQ(TerrainWnCaption({9, 3}), std::string(CountryNames[CountryPoland]) + " 0903");
}

}  // namespace
