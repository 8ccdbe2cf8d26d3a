// The destination checks on the real map at the campaign start, for the German side: land by weather,
// rail along the real lines, sea in and across the Baltic zones and to a full port, exit zones of the
// west edge, stacking.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/ExitZones.h"
#include "model/HQCommand.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/HexRules.h"
#include "model/ModelState.h"
#include "model/SeaZones.h"
#include "model/UnitMove.h"
#include "phases/MoveChecks.h"
#include "tests/model/support/RealGame.h"
#include "tests/model/support/RecordingHost.h"

namespace {

// AGNorth and FirstCorps index the German row of Units: SetUp activates the first as a
// headquarters, and Click moves the second.
constexpr int AGNorth = 53, FirstCorps = 17, OKH = 52;

class RealMapChecks : public testing::Test {
 protected:
  // gtest runs this once before the test body, and MovesPerRule calls it again for each row, so it
  // has to rebuild the global game from whatever the last row left.
  void SetUp() override {
    if (!mgtest::RealDataPresent()) GTEST_SKIP() << "the data files are not built yet";
    ASSERT_EQ(mgtest::SetUpRealGame(1941, SeasonSummer, true), "");
    mgtest::SupplyAndControl();
    PhasingSide = LocalSide = SideGerman;
    NonPhasingSide = OtherSide = SideSoviet;
    SideInfo[SideGerman].SupremeCmds = 3;
    Units[SideGerman][AGNorth].HQActive = 1;
    Units[SideGerman][AGNorth].HQValue = 3;
    SetSeaZC();
  }
  // A reference into the global table, so what a row's Setup changes here, such as MovePoints, is
  // what Click then checks.
  static TUnitRec& Corps() { return Units[SideGerman][FirstCorps]; }
  // The corps (in Memel) clicking a hex, with the toggles as given.
  static std::string Click(const THexPos& target, bool rail = false, bool sea = false) {
    TUnitRec& u = Corps();
    TUnitChoice sel;
    // Selection comes first, as its StartZone and UsingSupreme feed the move below. The prefix
    // tells a refusal to select the unit from a refusal of the target.
    if (const char* r = SelectUnitCheck(&u, SideGerman, &sel)) return std::string("select: ") + r;
    TMoveChoice m;
    m.Unit = &u;
    m.Target = target;
    m.RailMode = rail;
    m.SeaMode = sea;
    m.StartZone = sel.StartZone;
    m.UsingSupreme = sel.UsingSupreme;
    // The sailing check runs only for a sea move and fills in FromZone and FromPort, which must be
    // set before MoveUnitToCheck reads the choice.
    if (sea && !CanSeaMove(&u, &m.FromZone, &m.FromPort)) return "cannot sail";
    const char* r = MoveUnitToCheck(&m);
    // A null reason means the move is allowed and becomes the empty string, which is what the rows
    // expect for a legal move.
    return r ? r : "";
  }
  // The current terrain of a muddy turn: every open, wooded or hilly hex a marsh.
  static void MudTerrain() {
    for (int c = 1; c <= MapCols; ++c)
      for (int r = 1; r <= MapRows; ++r) {
        THexRec& h = HexArray[c][r];
        // The result is built from BaseTerrain, which stays untouched, so a second call gives the
        // same map. Exit boxes keep their terrain.
        if (!(h.BaseTerrain & TerrainExitBox))
          h.Terrain = static_cast<std::uint16_t>((h.BaseTerrain & ~(TerrainClear | TerrainForest | TerrainMountain)) |
                                                 TerrainMarsh);
      }
  }
  static THexPos Neighbour(const THexPos& p, int dir) { return HexArray[p.Col][p.Row].Neighbor[dir]; }
  mgtest::RecordingHost host;
};

TEST_F(RealMapChecks, MovesPerRule) {
  const THexPos memel = Corps().Hex;
  const THexPos danzig = CityTable[CityDanzig].Hex, konigsberg = CityTable[2].Hex;
  // Setup changes the game for its row and returns the hex to click. Expected is the exact refusal
  // text, or empty for a legal move.
  struct Row {
    const char* Name;
    std::function<THexPos()> Setup;
    bool Rail, Sea;
    const char* Expected;
  };
  const Row rows[] = {
      {"into the sea", [&] { return Neighbour(memel, DirN); }, false, false, "Can't move into sea hexes"},
      {"by land to the next hex", [&] { return Neighbour(memel, DirS); }, false, false, ""},
      {"by land two hexes in mud",
       [&] {
         Weather = WeatherMud;
         MudTerrain();
         // MovePoints is a stored number, so it is worked out again once the weather and the
         // terrain are both set. The dry row clicks the same hex and is allowed.
         Corps().MovePoints = GetMoveAllowance(&Corps());
         return Neighbour(Neighbour(memel, DirS), DirS);
       },
       false, false, "Unit can't reach target"},
      {"by land two hexes dry", [&] { return Neighbour(Neighbour(memel, DirS), DirS); }, false, false, ""},
      {"by land two hexes in the first winter's snow",
       [&] {
         Weather = WeatherSnow;
         Season = SeasonWinter;
         SeasonYear = 1941;
         Corps().MovePoints = GetMoveAllowance(&Corps());
         return Neighbour(Neighbour(memel, DirS), DirS);
       },
       false, false, "Unit can't reach target"},
      {"by rail to Konigsberg", [&] { return konigsberg; }, true, false, ""},
      {"by rail to a hex off the railway",
       [&] {
         for (int c = 1; c <= MapCols; ++c)
           for (int r = 1; r <= MapRows; ++r) {
             const THexPos n{static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
             // Hexes that another check might refuse are passed over, such as sea, enemy-held or
             // full ones, so that the missing rail link is what the answer reports.
             if (HexDistance(memel, n) <= 3 && !(HexArray[n.Col][n.Row].Terrain & (TerrainSea | TerrainExitBox)) &&
                 !(SupplyMap[n.Col][n.Row][SideGerman] & SupplyRail) && !HexStacks[n.Col][n.Row].Count[SideSoviet] &&
                 HexStacks[n.Col][n.Row].Count[SideGerman] < HexStackLimit(n) &&
                 HexArray[n.Col][n.Row].Country != CountryHungary)
               return n;
           }
         return THexPos{};
       },
       true, false, "Destination not a connected rail line"},
      {"by sea to Danzig", [&] { return danzig; }, false, true, ""},
      {"by sea to a full Danzig",
       [&] {
         // The row above sails to the same port and is allowed, so the refusal comes from these
         // two uses alone.
         PortUses[CityDanzig] = 2;
         return danzig;
       },
       false, true, "Port capacity exceeded"},
      {"by sea to Soviet Riga", [] { return CityTable[8].Hex; }, false, true, "Must be a friendly port"},
      {"by sea to Riga held, across the linked zones",
       [] {
         const THexPos riga = CityTable[8].Hex;
         for (int i = 0; i < HexStacks[riga.Col][riga.Row].Count[SideSoviet]; ++i) {
           TUnitRec& s = Units[SideSoviet][HexStacks[riga.Col][riga.Row].Ids[SideSoviet][0]];
           RUFHex(&s);
           s.Status = StatusReinforcement;
         }
         HexArray[riga.Col][riga.Row].Control = SideGerman;
         return riga;
       },
       false, true, ""},
      {"into an owned exit box off a rail-entry hex", [] { return ExitZones[2].Box; }, false, false,
       "Unit must occupy a RE hex"},
      {"into the full hex of 1941's Konigsberg",
       [&] {
         const THexPos k = konigsberg;
         // Units are drawn from elsewhere on the map until four Germans stand in the hex. Those in
         // Memel stay put, the moving corps among them.
         for (int i = 1; i <= SideInfo[SideGerman].UnitCount && HexStacks[k.Col][k.Row].Count[SideGerman] < 4; ++i) {
           TUnitRec& u = Units[SideGerman][i];
           if (u.Status == StatusOnMap && !(u.Hex == k) && !(u.Hex == memel)) {
             // The unit leaves its old hex before it joins the new one, with its overstacked mark
             // cleared in between, so that it is not listed in two hexes.
             RUFHex(&u);
             u.Overstacked = 0;
             AUHex(&u, k);
           }
         }
         return k;
       },
       true, false, "Destination at stacking limit"},
  };
  for (const Row& row : rows) {
    // Rows write to weather, terrain, port uses, control and stacks. Without a fresh game the dry
    // row would inherit the mud of the one before it.
    SetUp();
    const THexPos target = row.Setup();
    // A Setup that finds no fitting hex returns an empty position. This stops the test there,
    // before Click uses it.
    ASSERT_TRUE(IsOnMap(target)) << row.Name;
    EXPECT_EQ(Click(target, row.Rail, row.Sea), row.Expected) << row.Name;
  }
}

}  // namespace
