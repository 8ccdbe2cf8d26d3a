// The checks behind the movement and mobilization clicks, on a small open board: each refusal, the
// first listed winning, and what a passing check leaves for the move.

#include "phases/MoveChecks.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/ExitZones.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveMessages.h"
#include "model/PathSearch.h"
#include "model/SeaZones.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

// A check answers null when it passes and a reason when it refuses. Null becomes the empty string
// here, so a passing row can be written as "" and reasons are compared by their characters, not by
// pointer.
std::string Text(const char* r) {
  return r ? r : "";
}

// The kind that GetHexDirection also reports is dropped. The two hexes need not be neighbours: the
// rail line in the supreme HQ test asks for the direction of a distant city and takes one step
// that way.
int DirTo(const THexPos& a, const THexPos& b) {
  std::int16_t dir = 0, kind = 0;
  GetHexDirection(a, b, dir, kind);
  return dir;
}

// German to move; an active HQ at 10,10 commands the infantry at 10,12; two supreme commands.
class MoveChecks : public testing::Test {
 protected:
  // The table tests call this again for each row, so it must rebuild whatever a row may have
  // changed: sides, commands, map control and units. The map comes first because the later calls
  // write onto it.
  void SetUp() override {
    BuildOpenMap();
    SetControlAll(SideGerman);
    MarkExitBoxes();
    PhasingSide = LocalSide = SideGerman;
    NonPhasingSide = OtherSide = SideSoviet;
    // Two commands are just enough for a sea move between linked zones, which costs 2. Rows that
    // need a shortage lower this number themselves.
    SideInfo[SideGerman].SupremeCmds = 2;
    TUnitRec& hq = PlaceUnit(SideGerman, 70, UnitHQ, 2, H(10, 10));
    // The HQ stands two hexes from the infantry. Clearing HQActive, or setting HQValue to 0, is
    // how the tests put the infantry out of command.
    hq.HQActive = 1;
    hq.HQValue = 3;
    hq.MovePoints = 2;
    unit = &PlaceUnit(SideGerman, 1, UnitInfantry, 2, H(10, 12));
    unit->MovePoints = 2;
  }
  // Runs the selection first, as MoveUnitToCheck expects the start zone and the supreme command
  // flag that it finds. The selection's own refusal is ignored, so place the unit and set its
  // points before calling this.
  TMoveChoice Choice(const THexPos& target) {
    TMoveChoice m;
    m.Unit = unit;
    m.Target = target;
    TUnitChoice sel;
    SelectUnitCheck(unit, unit->Side, &sel);
    m.StartZone = sel.StartZone;
    m.UsingSupreme = sel.UsingSupreme;
    return m;
  }
  // A rail line on the hexes, on the side's rail net.
  static void RailNet(std::initializer_list<THexPos> hexes, int side = SideGerman) {
    // Two things are needed: the rail itself and the side's supply bit on the hexes. The bit is
    // or-ed in, so lines that share a hex, or other bits already there, are kept.
    LayRail(hexes);
    for (const auto& p : hexes) SupplyMap[p.Col][p.Row][side] |= SupplyRail;
  }
  // Starts a battle by hand: a new Soviet unit and the Germans already on the hex are marked
  // engaged. Place the Germans first, since one who arrives later is not marked. Two battles in
  // one test need different indexes, as the index picks the Soviet unit's record.
  static void Battle(const THexPos& p, int index) {
    TUnitRec& e = PlaceUnit(SideSoviet, index, UnitInfantry, 2, p);
    e.Engaged = 1;
    for (int i = 0; i < HexStacks[p.Col][p.Row].Count[SideGerman]; ++i)
      Units[SideGerman][HexStacks[p.Col][p.Row].Ids[SideGerman][i]].Engaged = 1;
  }
  TUnitRec* unit = nullptr;
  // Records what the game code reports, so a test can count fatal errors as text.
  RecordingHost host;
};

TEST_F(MoveChecks, SelectionRefusalsInTheirOrder) {
  struct Row {
    const char* Name;
    // Changes the board for the row and returns the unit to be clicked, which may be another than
    // the fixture's.
    std::function<TUnitRec*(TUnitRec&)> Setup;
    const char* Expected;
    bool UsingSupreme;
  };
  const Row rows[] = {
      {"in command", [](TUnitRec& u) { return &u; }, "", false},
      {"enemy unit", [](TUnitRec&) { return &PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(20, 20)); },
       "Must be a friendly unit", false},
      {"moved",
       [](TUnitRec& u) {
         u.MovePoints = 0;
         return &u;
       },
       "Unit already moved", false},
      {"moved beats out of command",
       [](TUnitRec& u) {
         // Breaks two rules at once: no move points, and no command from an HQ or from supreme.
         // The expected text shows that the points are tested first.
         u.MovePoints = 0;
         Units[SideGerman][70].HQActive = 0;
         SideInfo[SideGerman].SupremeCmds = 0;
         return &u;
       },
       "Unit already moved", false},
      {"active HQ", [](TUnitRec&) { return &Units[SideGerman][70]; }, "Activated HQ's can't move in this phase", false},
      {"box without commands",
       [](TUnitRec&) {
         // The HQ at 10,10 stays active here, so what refuses the unit in the box is the lack of
         // supreme commands.
         SideInfo[SideGerman].SupremeCmds = 0;
         TUnitRec& b = PlaceUnit(SideGerman, 2, UnitInfantry, 2, ExitZones[3].Box);
         b.MovePoints = 2;
         return &b;
       },
       "Exit move requires Supreme Command", false},
      {"box with commands",
       [](TUnitRec&) {
         // The same unit in the same box passes with the two commands from SetUp, and the
         // selection reports that the move will use one.
         TUnitRec& b = PlaceUnit(SideGerman, 2, UnitInfantry, 2, ExitZones[3].Box);
         b.MovePoints = 2;
         return &b;
       },
       "", true},
      {"out of command, none left",
       [](TUnitRec& u) {
         Units[SideGerman][70].HQActive = 0;
         SideInfo[SideGerman].SupremeCmds = 0;
         return &u;
       },
       "Unit not in command", false},
      {"out of command, one left",
       [](TUnitRec& u) {
         // The pair to the row above: the HQ is inactive in both, and a single supreme command
         // turns the refusal into a pass with UsingSupreme set.
         Units[SideGerman][70].HQActive = 0;
         SideInfo[SideGerman].SupremeCmds = 1;
         return &u;
       },
       "", true},
  };
  for (const auto& row : rows) {
    SetUp();
    TUnitRec* u = row.Setup(*unit);
    TUnitChoice c;
    EXPECT_EQ(Text(SelectUnitCheck(u, SideGerman, &c)), row.Expected) << row.Name;
    // An empty expected text means the selection passed. The flag is compared only then, as a
    // refused selection promises nothing about its output.
    if (!*row.Expected) {
      EXPECT_EQ(c.UsingSupreme, row.UsingSupreme) << row.Name;
    }
  }
}

TEST_F(MoveChecks, DestinationRefusalsInTheirOrder) {
  struct Row {
    const char* Name;
    std::function<THexPos(TMoveChoice&)> Setup;  // returns the target; may change the choice
    const char* Expected;
  };
  const Row rows[] = {
      {"open land", [](TMoveChoice&) { return H(10, 13); }, ""},
      {"satellite",
       [&](TMoveChoice& m) {
         // This row moves a unit of its own through m.Unit, so the loop below selects again for
         // it.
         TUnitRec& s = PlaceUnit(SideGerman, 37, UnitInfantry, 2, H(10, 14), UnitFlagSatellite);
         s.MovePoints = 2;
         At(H(10, 14)).Country = CountryRomania;
         At(CityHex(CityOdessa)).Control = SideSoviet;
         m.Unit = &s;
         return H(10, 16);
       },
       "Satellite restriction"},
      {"rail used",
       [&](TMoveChoice&) {
         unit->RailMoves = 1;
         return H(10, 13);
       },
       "Unit already moved by rail"},
      {"rail used beats the sea hex",
       [&](TMoveChoice&) {
         // Both the used rail move and the sea hex would refuse this. The rail text wins, which
         // fixes the order of the two tests.
         unit->RailMoves = 1;
         SetTerrain(H(10, 13), TerrainSea);
         return H(10, 13);
       },
       "Unit already moved by rail"},
      {"sea hex",
       [](TMoveChoice&) {
         SetTerrain(H(10, 13), TerrainSea);
         return H(10, 13);
       },
       "Can't move into sea hexes"},
      {"Hungary in 1941",
       [&](TMoveChoice& m) {
         // SetUp leaves the Germans to move, so the phasing side is switched along with the unit.
         TUnitRec& s = PlaceUnit(SideSoviet, 5, UnitInfantry, 2, H(15, 15));
         s.MovePoints = 2;
         PhasingSide = SideSoviet;
         At(H(15, 16)).Country = CountryHungary;
         m.Unit = &s;
         return H(15, 16);
       },
       "Can't enter Hungary in this scenario"},
      {"box without commands",
       [&](TMoveChoice&) {
         // The infantry at 10,12 is not on a rail-entry hex either, as the next row shows. The
         // text expected here proves that the commands are counted before the hex is looked at.
         SideInfo[SideGerman].SupremeCmds = 0;
         return ExitZones[3].Box;
       },
       "Exit move requires Supreme Command"},
      {"box from off a rail-entry hex", [](TMoveChoice&) { return ExitZones[3].Box; }, "Unit must occupy a RE hex"},
      {"sea to an enemy port",
       [&](TMoveChoice& m) {
         // The sea rows set the mode and the start zone by hand, in place of CanSeaMove. The
         // infantry still stands inland at 10,12, so these refusals come from the target, the
         // zones or the commands, not from where it starts.
         m.SeaMode = true;
         m.FromZone = 4;
         At(CityHex(CitySevastopol)).Control = SideSoviet;
         return CityTable[CitySevastopol].Hex;
       },
       "Must be a friendly port"},
      {"sea to no port",
       [&](TMoveChoice& m) {
         m.SeaMode = true;
         m.FromZone = 4;
         return H(10, 13);
       },
       "Invalid sea move"},
      {"sea to a full port",
       [&](TMoveChoice& m) {
         m.SeaMode = true;
         m.FromZone = 4;
         // One earlier use already fills Sevastopol, while Odessa takes two, as WhoMaySail shows.
         PortUses[CitySevastopol] = 1;
         return CityHex(CitySevastopol);
       },
       "Port capacity exceeded"},
      {"sea across zones with one command",
       [&](TMoveChoice& m) {
         m.SeaMode = true;
         m.FromZone = 4;
         // City 28 lies in a linked zone, so the trip costs 2. With only 1 command left it is
         // refused, though the same trip passes in the zone test, where there are 2.
         SideInfo[SideGerman].SupremeCmds = 1;
         return CityHex(28);
       },
       "Insufficient Supreme Commands"},
      {"sea into the enemy",
       [&](TMoveChoice& m) {
         m.SeaMode = true;
         m.FromZone = 4;
         PlaceUnit(SideSoviet, 3, UnitInfantry, 2, CityHex(CitySevastopol));
         // Control is set to German so that the port counts as friendly. Otherwise the friendly
         // port refusal could come first and the enemy unit would not be what is tested.
         At(CityTable[CitySevastopol].Hex).Control = SideGerman;
         return CityTable[CitySevastopol].Hex;
       },
       "Can't engage by sea"},
      {"out of a battle into another",
       [&](TMoveChoice&) {
         // The battle on the unit's own hex marks it engaged. The second Soviet unit waits on the
         // target, so the move would go from one battle into another.
         Battle(unit->Hex, 3);
         PlaceUnit(SideSoviet, 4, UnitInfantry, 2, H(9, 13));
         return H(9, 13);
       },
       "Can't re-engage"},
      {"HQ into the enemy",
       [&](TMoveChoice& m) {
         TUnitRec& hq = PlaceUnit(SideGerman, 71, UnitHQ, 2, H(12, 12));
         hq.MovePoints = 2;
         PlaceUnit(SideSoviet, 4, UnitInfantry, 2, H(12, 13));
         m.Unit = &hq;
         return H(12, 13);
       },
       "HQ's cannot engage"},
      {"rail into the enemy",
       [&](TMoveChoice& m) {
         m.RailMode = true;
         PlaceUnit(SideSoviet, 4, UnitInfantry, 2, H(10, 13));
         return H(10, 13);
       },
       "Cannot engage by rail"},
      {"full hex",
       [](TMoveChoice&) {
         // Indexes 10 to 13 put four units on the hex, which is full on open ground. The mountain
         // row below needs only two.
         for (int i = 10; i < 14; ++i) PlaceUnit(SideGerman, i, UnitInfantry, 2, H(10, 13));
         return H(10, 13);
       },
       "Destination at stacking limit"},
      {"mountain holds two",
       [](TMoveChoice&) {
         SetTerrain(H(10, 13), TerrainMountain);
         for (int i = 10; i < 12; ++i) PlaceUnit(SideGerman, i, UnitInfantry, 2, H(10, 13));
         return H(10, 13);
       },
       "Destination at stacking limit"},
      {"rail off the net",
       [&](TMoveChoice& m) {
         // The net reaches 10,13 but not 10,15, so the start is on the rail and only the target is
         // off it.
         m.RailMode = true;
         RailNet({H(10, 12), H(10, 13)});
         return H(10, 15);
       },
       "Destination not a connected rail line"},
      {"retreat by rail",
       [&](TMoveChoice& m) {
         m.RailMode = true;
         // The start and target are joined by rail, so the battle is the only reason left to
         // refuse.
         RailNet({H(10, 12), H(10, 13)});
         Battle(unit->Hex, 3);
         return H(10, 13);
       },
       "Can't retreat by rail"},
      {"too far", [](TMoveChoice&) { return H(10, 20); }, "Unit can't reach target"},
  };
  for (const auto& row : rows) {
    SetUp();
    // The target 1,1 is only a filler: Setup needs a choice to work on, and the hex it returns
    // replaces the filler on the next line.
    TMoveChoice m = Choice(H(1, 1));
    m.Target = row.Setup(m);
    // Choice selected the fixture's infantry. When a row puts in another unit, its start zone has
    // to be taken from a selection of that unit.
    if (m.Unit != unit) {
      TUnitChoice sel;
      SelectUnitCheck(m.Unit, m.Unit->Side, &sel);
      m.StartZone = sel.StartZone;
    }
    // Called after Setup so that it works from the board as the row left it, with its changed port
    // control and added enemies.
    SetSeaZC();
    EXPECT_EQ(Text(MoveUnitToCheck(&m)), row.Expected) << row.Name;
  }
}

// Checks the price of sea moves: 1 command inside a zone, 2 between linked zones, and refusal
// where no link is open. City 29 shows the last case turning on Kerch alone.
TEST_F(MoveChecks, SeaMovesByZoneAndKerch) {
  struct Row {
    const char* Name;
    int From, To;
    bool KerchHeld;
    const char* Expected;
    int Cost;
  };
  const Row rows[] = {
      {"one zone", CityOdessa, CitySevastopol, true, "", 1},
      {"linked zones", CityOdessa, 28, true, "", 2},
      {"into Azov with Kerch", CityOdessa, 29, true, "", 2},
      {"into Azov without Kerch", CityOdessa, 29, false, "Invalid sea move", 0},
      {"Baltic to Black Sea", CityDanzig, CityOdessa, true, "Invalid sea move", 0},
      {"Ventspils serves zone 1", 36, 35, true, "", 1},
      {"Ventspils to Riga's zone when zone 1 is held", 36, 8, true, "", 2},
  };
  for (const auto& row : rows) {
    SetUp();
    const THexPos from = CityHex(row.From), to = CityHex(row.To);
    // Called for its effect on the board; the hex it returns is dropped. The code below reads
    // Kerch's hex from CityTable.
    CityHex(CityKerch);
    if (!row.KerchHeld) {
      At(CityTable[CityKerch].Hex).Control = SideSoviet;
      // The target port is kept German while Kerch is Soviet, so the refusal can only come from
      // the closed way and not from an enemy port.
      At(CityHex(29)).Control = SideGerman;
    }
    Units[SideGerman][70].HQValue = 0;  // out of command: the move pays by sea alone
    // A unit moves by hand in two steps: taken off its hex, then added to the new one. The assert
    // stops the test if the port would not take it, since the rows mean nothing from elsewhere.
    RUFHex(unit);
    ASSERT_TRUE(AUHex(unit, from));
    TMoveChoice m = Choice(to);
    // Fills in the zone and port that MoveUnitToCheck works from, so it has to run before the
    // check. Ventspils is the case where the zone depends on who holds zone 1.
    ASSERT_TRUE(CanSeaMove(unit, &m.FromZone, &m.FromPort)) << row.Name;
    EXPECT_EQ(m.FromPort, row.From);
    m.SeaMode = true;
    EXPECT_EQ(Text(MoveUnitToCheck(&m)), row.Expected) << row.Name;
    if (!*row.Expected) {
      EXPECT_EQ(m.SeaCost, row.Cost) << row.Name;
      EXPECT_EQ(m.ToPort, row.To) << row.Name;
      EXPECT_TRUE(m.UsingSupreme);
      EXPECT_EQ(m.Request.Mode, MoveSea);
      // Whatever the distance, a sea move is a path of one step: Path[0] is the start and Path[1]
      // is the target port.
      EXPECT_EQ(m.Request.PathLen, 1);
      EXPECT_EQ(m.Request.Path[1], to);
    }
  }
}

TEST_F(MoveChecks, WhoMaySail) {
  const THexPos odessa = CityHex(CityOdessa);
  // The zone needs Sevastopol as well as Odessa, as the last check in this test shows, so it is
  // set up here although nobody sails there.
  CityHex(CitySevastopol);
  RUFHex(unit);
  ASSERT_TRUE(AUHex(unit, odessa));
  std::int16_t zone = 0, port = 0;
  EXPECT_TRUE(CanSeaMove(unit, &zone, &port));
  EXPECT_EQ(zone, 4);
  PortUses[CityOdessa] = 2;
  EXPECT_FALSE(CanSeaMove(unit, &zone, &port)) << "Odessa serves two moves";
  // Back to one use, so that the refusal after the battle begins is due to the battle and not to a
  // full port.
  PortUses[CityOdessa] = 1;
  EXPECT_TRUE(CanSeaMove(unit, &zone, &port));
  // Retreating: only coastal units put to sea.
  Battle(odessa, 3);
  EXPECT_FALSE(CanSeaMove(unit, &zone, &port));
  // The unit is still engaged. Only the flag has changed, so it alone makes the difference between
  // the two answers.
  unit->Flags |= UnitFlagCoastal;
  EXPECT_TRUE(CanSeaMove(unit, &zone, &port));
  // The zone's controlling port lost.
  At(CityTable[CitySevastopol].Hex).Control = SideSoviet;
  EXPECT_FALSE(CanSeaMove(unit, &zone, &port));
}

// An owned zone may be entered from a rail-entry hex of the same map edge, and its boxes may skip:
// 3 to 6 passes. A foreign zone takes only its own hex or the next box: 12 to 13 passes, 12 to 14
// does not.
TEST_F(MoveChecks, ExitZoneMoves) {
  // West zones 1..10 are German-owned, 11 nobody's, 12 on Soviet.
  struct Row {
    const char* Name;
    THexPos From;
    THexPos To;
    const char* Expected;
  };
  // Inner is the rail-entry hex on the map that belongs to the zone, and Box is the zone's place
  // for units that have left the map.
  const auto inner = [](int z) { return ExitZones[z].Inner; };
  const auto box = [](int z) { return ExitZones[z].Box; };
  const Row rows[] = {
      {"owned zone from a rail-entry hex of the edge", inner(3), box(5), ""},
      {"owned zone from off a rail-entry hex", H(6, 6), box(5), "Unit must occupy a RE hex"},
      {"owned zone from another edge", inner(11), box(5), "Must be on same map edge"},
      {"foreign zone from another zone's hex", inner(13), box(12), "Invalid Exit Zone for move"},
      {"foreign zone from its own hex", inner(12), box(12), ""},
      {"box to a map hex off the rail-entry hexes", box(3), H(6, 6), "Destination must be a RE hex"},
      {"owned box to the edge's rail-entry hex", box(3), inner(7), ""},
      {"owned box to another edge", box(3), inner(12), "Must be on same map edge"},
      {"foreign box to another zone's hex", box(12), inner(13), "Invalid Exit Zone for move"},
      {"owned boxes skip zones", box(3), box(6), ""},
      {"foreign boxes only to the next", box(12), box(14), "Must be adjacent exit zones"},
      {"foreign box to the next", box(12), box(13), ""},
      {"boxes of two edges", box(3), box(12), "Must be on same map edge"},
  };
  for (const auto& row : rows) {
    SetUp();
    RUFHex(unit);
    // The unit must stand at its start before Choice is called, because the selection reads the
    // start zone from there.
    ASSERT_TRUE(AUHex(unit, row.From));
    TMoveChoice m = Choice(row.To);
    EXPECT_EQ(Text(MoveUnitToCheck(&m)), row.Expected) << row.Name;
    if (!*row.Expected) {
      EXPECT_TRUE(m.ZoneMove) << row.Name;
      EXPECT_TRUE(m.UsingSupreme) << row.Name;
      // The path is one step even when the move passes over zones, as from box 3 to box 6.
      EXPECT_EQ(m.Request.PathLen, 1) << row.Name;
    }
  }
  // A refused exit move spends nothing: the next click starts from the selection again.
  SetUp();
  TMoveChoice refused = Choice(box(5));
  // The infantry is in command, so the flag starts out false. If it were true after the refusal,
  // the check itself would have set it.
  ASSERT_FALSE(refused.UsingSupreme);
  EXPECT_EQ(Text(MoveUnitToCheck(&refused)), "Unit must occupy a RE hex");
  EXPECT_FALSE(refused.UsingSupreme);

  SetUp();
  RUFHex(unit);
  ASSERT_TRUE(AUHex(unit, inner(3)));
  // Only the control of the rail-entry hex is changed, and it is put back before the battle case
  // so that the two refusals do not mix.
  At(inner(3)).Control = SideSoviet;
  TMoveChoice m = Choice(box(3));
  EXPECT_EQ(Text(MoveUnitToCheck(&m)), "Rail entry hex must be friendly");
  At(inner(3)).Control = SideGerman;
  Battle(inner(3), 3);
  // A German has to be in the box before Battle is called, or no German there would be marked
  // engaged. The battle at the rail-entry hex engages the moving unit itself.
  PlaceUnit(SideGerman, 5, UnitInfantry, 2, box(3));
  Battle(box(3), 4);
  // A new choice is built, so nothing the refused check wrote into the old one carries over.
  m = Choice(box(3));
  EXPECT_EQ(Text(MoveUnitToCheck(&m)), "Both RE hex and EZ are engaged");
}

TEST_F(MoveChecks, RailKeepsTheSearchWithTheFewestPoints) {
  // A straight line of four rail steps, and a longer loop around it to the same end.
  RailNet({H(10, 12), H(10, 13), H(10, 14), H(10, 15), H(10, 16)});
  RailNet({H(10, 12), H(11, 12), H(12, 12), H(12, 13), H(12, 14), H(12, 15), H(11, 16), H(10, 16)});
  RailNet({H(10, 12), H(9, 12)});
  struct Row {
    THexPos Target;
    int Cost;
  };
  for (const Row& row : {Row{H(10, 16), 4}, Row{H(9, 12), 1}, Row{H(10, 13), 1}}) {
    TMoveChoice m = Choice(row.Target);
    m.RailMode = true;
    EXPECT_EQ(Text(MoveUnitToCheck(&m)), "");
    EXPECT_EQ(m.Request.Mode, MoveRail);
    // Cost is kept per path step, so the entry at PathLen is the total at the target. Here a rail
    // step costs 1, so the total equals the number of steps: 4 for 10,16 and 1 for its two
    // neighbours.
    EXPECT_EQ(m.Request.Cost[m.Request.PathLen], row.Cost) << RecordingHost::Hex(row.Target);
    EXPECT_EQ(m.Request.PathLen, row.Cost);
  }
}

TEST_F(MoveChecks, SeaZoneCheckWithoutZonesIsAnInternalError) {
  // Zone 0 and a map hex where a box is expected are mistakes of the calling code, not of the
  // player. The checks report a fatal error once and still refuse, so a caller that goes on does
  // not make the move.
  std::int16_t cost = 0;
  EXPECT_FALSE(ChkSeaMove(SideGerman, 0, 4, &cost));
  EXPECT_EQ(host.Count("FatalError ChkSeaMove"), 1);
  EXPECT_NE(ChkMoveToExitZone(unit, H(10, 13), false, SideGerman), nullptr);
  EXPECT_EQ(host.Count("FatalError ChkMoveToExitZone"), 1);
  EXPECT_NE(ChkExitZoneToExitZoneMove(3, H(10, 13), false, SideGerman), nullptr);
  EXPECT_EQ(host.Count("FatalError ChkExitZoneToExitZoneMove"), 1);
}

// --- Mobilization -------------------------------------------------------------------------------

class MobChecks : public MoveChecks {
 protected:
  void SetUp() override {
    // The base goes first, as it places the HQ that the pointer refers to. SetUp is virtual, so
    // the calls in the table loops come here and point hq back at the German HQ after a row has
    // changed it.
    MoveChecks::SetUp();
    hq = &Units[SideGerman][70];
  }
  // Unlike Choice, this runs no selection: the mobilization check needs only the HQ and the
  // target.
  TMobChoice Mob(const THexPos& target) {
    TMobChoice m;
    m.HQ = hq;
    m.Target = target;
    return m;
  }
  TUnitRec* hq = nullptr;
};

TEST_F(MobChecks, SelectionRefusalsInTheirOrder) {
  struct Row {
    const char* Name;
    std::function<TUnitRec*(TUnitRec&)> Setup;
    const char* Expected;
  };
  const Row rows[] = {
      {"active HQ", [](TUnitRec& h) { return &h; }, ""},
      {"enemy HQ", [](TUnitRec&) { return &PlaceUnit(SideSoviet, 70, UnitHQ, 2, H(20, 20)); },
       "Must be a friendly, activated HQ"},
      {"not an HQ", [&](TUnitRec&) { return unit; }, "Must be an activated HQ unit"},
      {"inactive",
       [](TUnitRec& h) {
         h.HQActive = 0;
         return &h;
       },
       "HQ not activated"},
      {"inactive beats blitzing",
       [](TUnitRec& h) {
         // The HQ is both inactive and blitzing, and the text expected is the one for inactive, so
         // activation is tested first.
         h.HQActive = 0;
         h.HQBlitz = 1;
         return &h;
       },
       "HQ not activated"},
      {"blitzing",
       [](TUnitRec& h) {
         h.HQBlitz = 1;
         return &h;
       },
       "Blitzing: Can't mobilize"},
      {"mobilized",
       [](TUnitRec& h) {
         h.MobState = 1;
         return &h;
       },
       "Already mobilized"},
      {"in a box",
       [](TUnitRec& h) {
         RUFHex(&h);
         AUHex(&h, ExitZones[3].Box);
         return &h;
       },
       "Can't mobilize out of exit zones"},
  };
  for (const auto& row : rows) {
    SetUp();
    EXPECT_EQ(Text(SelectHQCheck(row.Setup(*hq), SideGerman)), row.Expected) << row.Name;
  }
}

TEST_F(MobChecks, DestinationRefusalsInTheirOrder) {
  struct Row {
    const char* Name;
    std::function<THexPos()> Setup;
    const char* Expected;
  };
  const Row rows[] = {
      {"open land", [] { return H(11, 10); }, ""},
      {"sea",
       [] {
         SetTerrain(H(11, 10), TerrainSea);
         return H(11, 10);
       },
       "Can't move into seas"},
      {"Hungary in 1941",
       [&] {
         PhasingSide = SideSoviet;
         // The member itself is changed, not a copy, because Mob reads the HQ from it. The next
         // SetUp puts the German one back.
         hq = &PlaceUnit(SideSoviet, 70, UnitHQ, 2, H(15, 15));
         hq->HQActive = 1;
         hq->MovePoints = 2;
         At(H(15, 16)).Country = CountryHungary;
         return H(15, 16);
       },
       "Can't enter Hungary in this scenario"},
      {"enemy",
       [] {
         PlaceUnit(SideSoviet, 3, UnitInfantry, 2, H(11, 10));
         return H(11, 10);
       },
       "HQ's cannot engage"},
      {"enemy beats the full hex",
       [] {
         // An enemy and four Germans share the hex, so it is refused on two counts. The enemy is
         // named first.
         PlaceUnit(SideSoviet, 3, UnitInfantry, 2, H(11, 10));
         for (int i = 10; i < 14; ++i) PlaceUnit(SideGerman, i, UnitInfantry, 2, H(11, 10));
         return H(11, 10);
       },
       "HQ's cannot engage"},
      {"full",
       [] {
         for (int i = 10; i < 14; ++i) PlaceUnit(SideGerman, i, UnitInfantry, 2, H(11, 10));
         return H(11, 10);
       },
       "Destination at stacking limit"},
      {"box", [] { return ExitZones[4].Box; }, "Can't mobilize into exit zones"},
      {"too far", [] { return H(10, 20); }, "Unit can't reach target"},
  };
  for (const auto& row : rows) {
    SetUp();
    // Setup has to run before Mob, since the Hungary row swaps the HQ that Mob copies into the
    // choice.
    const THexPos target = row.Setup();
    TMobChoice m = Mob(target);
    EXPECT_EQ(Text(MobilizeHQToCheck(&m)), row.Expected) << row.Name;
  }
}

// A supreme HQ that cannot walk there goes by rail, else by sea, else not at all.
TEST_F(MobChecks, SupremeHQReachesByLandRailOrSea) {
  struct Row {
    const char* Name;
    bool Supreme, Rail, Port;
    const char* Expected;
    std::uint32_t Mode;
  };
  // Odessa to Sevastopol is too far to walk, as the ordinary HQ shows even with rail and port at
  // hand. The second row has both ways open and takes the rail, which proves that the sea is tried
  // last.
  const Row rows[] = {
      {"ordinary HQ stays short", false, true, true, "Unit can't reach target", MoveLand},
      {"supreme by rail", true, true, true, "", MoveRail},
      {"supreme by sea", true, false, true, "", MoveSea},
      {"supreme with neither", true, false, false, "Unit can't reach target", MoveLand},
  };
  for (const auto& row : rows) {
    SetUp();
    const THexPos odessa = CityHex(CityOdessa), sevastopol = CityHex(CitySevastopol);
    RUFHex(hq);
    ASSERT_TRUE(AUHex(hq, odessa));
    if (row.Supreme) hq->Flags |= UnitFlagSupreme;
    if (row.Rail) {
      std::vector<THexPos> line;
      THexPos p = odessa;
      line.push_back(p);
      while (!(p == sevastopol)) {
        // Takes one step toward Sevastopol and asks for the direction again from there, until the
        // two hexes are equal. The line therefore holds both cities and no gaps.
        p = At(p).Neighbor[DirTo(p, sevastopol)];
        line.push_back(p);
      }
      for (std::size_t k = 0; k < line.size(); ++k) {
        SupplyMap[line[k].Col][line[k].Row][SideGerman] |= SupplyRail;
        // The rail runs across the side between two hexes, so the first hex has none to add: a
        // line of n hexes gets n - 1 rail sides. The supply bit goes on the hexes themselves, the
        // first included.
        if (k) AddHexside(line[k - 1], DirTo(line[k - 1], line[k]), HexsideRail);
      }
    }
    // Clearing the city on the hex takes the port away, but the hex stays a target that could be
    // reached by land or rail.
    if (!row.Port) At(sevastopol).City = 0;
    TMobChoice m = Mob(sevastopol);
    EXPECT_EQ(Text(MobilizeHQToCheck(&m)), row.Expected) << row.Name;
    if (!*row.Expected) {
      EXPECT_EQ(m.Request.Mode, row.Mode) << row.Name;
      EXPECT_EQ(m.Rail, row.Mode == MoveRail) << row.Name;
      EXPECT_EQ(m.Sea, row.Mode == MoveSea) << row.Name;
      // The ports are filled in only for a sea move. By land or rail they stay 0, so a caller can
      // tell from them that no port is used.
      EXPECT_EQ(m.FromPort, row.Mode == MoveSea ? CityOdessa : 0) << row.Name;
      EXPECT_EQ(m.ToPort, row.Mode == MoveSea ? CitySevastopol : 0) << row.Name;
    }
    EXPECT_EQ(SideInfo[SideGerman].SupremeCmds, 2) << "mobilization spends no commands";
    EXPECT_EQ(PortUses[CityOdessa], 0) << "the check counts no port";
  }
}

TEST_F(MobChecks, SeaReachHasNoCoastalExceptionAndVentspilsKeepsItsZone) {
  const THexPos odessa = CityHex(CityOdessa), sevastopol = CityHex(CitySevastopol);
  RUFHex(hq);
  ASSERT_TRUE(AUHex(hq, odessa));
  // The coastal flag lets an engaged unit sail in movement, as WhoMaySail shows. It is set here to
  // prove that mobilization pays no heed to it. ChkSeaReach is called directly, so neither land
  // nor rail can answer in its place.
  hq->Flags |= UnitFlagSupreme | UnitFlagCoastal;
  hq->Engaged = 1;
  PlaceUnit(SideSoviet, 3, UnitInfantry, 2, odessa).Engaged = 1;
  TMobChoice m = Mob(sevastopol);
  EXPECT_FALSE(ChkSeaReach(&m)) << "a retreat never sails";
  // Ventspils sails in zone 2 in movement when zone 1 is lost; a mobilization counts it in its own zone.
  SetUp();
  const THexPos vent = CityHex(36), riga = CityHex(8);
  // Danzig in Soviet hands loses zone 1. The two calls below then differ on the same board: the
  // mobilization check refuses, while CanSeaMove answers with zone 2.
  At(CityHex(CityDanzig)).Control = SideSoviet;
  RUFHex(hq);
  ASSERT_TRUE(AUHex(hq, vent));
  hq->Flags |= UnitFlagSupreme;
  m = Mob(riga);
  EXPECT_FALSE(ChkSeaReach(&m));
  std::int16_t zone = 0, port = 0;
  EXPECT_TRUE(CanSeaMove(hq, &zone, &port));
  EXPECT_EQ(zone, 2);
}

// --- Messages from the other copy ---------------------------------------------------------------

TEST_F(MoveChecks, ReplayedMovesAreCheckedWhole) {
  // The receiver plays the Soviets here and the moves replayed are German, as a message tells of
  // the other side's units.
  LocalSide = SideSoviet;
  OtherSide = SideGerman;
  // Builds the request as the sender would: the search fills in the path and costs, starting from
  // the unit's own hex.
  const auto request = [&](const THexPos& target) {
    TMoveRequest q = RequestFor(*unit, target, MoveLand);
    mvRoutine(&q, 0);
    return q;
  };
  struct Row {
    const char* Name;
    std::function<TMoveRequest(TMoveRequest)> Setup;
    TReplayKind Kind;
    bool Ok;
  };
  const Row rows[] = {
      {"a move", [](TMoveRequest q) { return q; }, TReplayKind::Movement, true},
      {"own side's unit",
       [](TMoveRequest q) {
         LocalSide = SideGerman;
         OtherSide = SideSoviet;
         return q;
       },
       TReplayKind::Movement, false},
      {"moved",
       [&](TMoveRequest q) {
         unit->MovePoints = 0;
         return q;
       },
       TReplayKind::Movement, false},
      {"off the map",
       [&](TMoveRequest q) {
         unit->Status = StatusEliminated;
         return q;
       },
       TReplayKind::Movement, false},
      {"a trace",
       [](TMoveRequest q) {
         q.Mode = MoveCommandTrace;
         return q;
       },
       TReplayKind::Movement, false},
      {"path from elsewhere",
       [](TMoveRequest q) {
         // The path no longer begins at 10,12, where the unit stands on the receiver's board, so
         // the replay must be refused.
         q.Path[0] = H(3, 3);
         return q;
       },
       TReplayKind::Movement, false},
      {"not an HQ for mobilization", [](TMoveRequest q) { return q; }, TReplayKind::Mobilization, false},
      {"an active HQ",
       [&](TMoveRequest) {
         // The request handed in is for the infantry. The HQ rows ignore it and search again for
         // the HQ.
         TMoveRequest q = RequestFor(Units[SideGerman][70], H(11, 10), MoveLand);
         mvRoutine(&q, 0);
         return q;
       },
       TReplayKind::Mobilization, true},
      {"a blitzing HQ",
       [&](TMoveRequest) {
         Units[SideGerman][70].HQBlitz = 1;
         TMoveRequest q = RequestFor(Units[SideGerman][70], H(11, 10), MoveLand);
         mvRoutine(&q, 0);
         return q;
       },
       TReplayKind::Mobilization, false},
      {"a mobilized HQ",
       [&](TMoveRequest) {
         Units[SideGerman][70].MobState = 1;
         TMoveRequest q = RequestFor(Units[SideGerman][70], H(11, 10), MoveLand);
         mvRoutine(&q, 0);
         return q;
       },
       TReplayKind::Mobilization, false},
      {"active HQ in movement",
       [&](TMoveRequest) {
         // The same request passes as a mobilization above. Only the kind of replay differs, and
         // an active HQ may not move in movement.
         TMoveRequest q = RequestFor(Units[SideGerman][70], H(11, 10), MoveLand);
         mvRoutine(&q, 0);
         return q;
       },
       TReplayKind::Movement, false},
  };
  for (const auto& row : rows) {
    SetUp();
    // SetUp has just made the Germans local again, so the receiver's side must be set for every
    // row.
    LocalSide = SideSoviet;
    OtherSide = SideGerman;
    // The request is built before Setup runs. A row that takes away the unit's points or its place
    // on the map therefore still starts from a good path, and the receiver's check is what has to
    // refuse it.
    const TMoveRequest q = row.Setup(request(H(10, 13)));
    // Through the wire first, as the other copy's message comes.
    std::uint8_t bytes[MsgUnitMoveLen];
    EncodeUnitMoveMsg(q, bytes);
    TMoveRequest decoded;
    // A row counts as accepted only if the bytes decode and the check gives no reason. The
    // expected false can therefore come from either step.
    const bool ok = DecodeUnitMoveMsg(bytes, sizeof bytes, &decoded) && !CheckReplayedMove(decoded, row.Kind);
    EXPECT_EQ(ok, row.Ok) << row.Name;
  }
}

TEST_F(MoveChecks, PursuitFireNamesAnEnemyUnitOnTheMap) {
  LocalSide = SideSoviet;
  OtherSide = SideGerman;
  struct Row {
    std::vector<std::uint8_t> Bytes;
    bool Ok;
  };
  // The bytes are side, unit index and hits, the hits with the low byte first: 1, 1, 2, 0 is
  // German unit 1 taking 2 hits. Any length other than four is refused.
  const Row rows[] = {
      {{1, 1, 2, 0}, true},     {{0, 1, 2, 0}, false},  // the receiver's own unit
      {{1, 2, 2, 0}, false},                            // not on the map
      {{1, 1, 2}, false},                               // short
      {{1, 1, 2, 0, 0}, false},                         // long
      {{1, 90, 2, 0}, false},                           // no such unit
  };
  for (const auto& row : rows) {
    TUnitRec* u = nullptr;
    std::uint16_t hits = 0;
    const bool ok = !CheckPursuitFire(row.Bytes.data(), row.Bytes.size(), &u, &hits);
    EXPECT_EQ(ok, row.Ok) << testing::PrintToString(row.Bytes);
    if (ok) {
      // The pointer must be the record on the receiver's own board, so that the hits land on the
      // real unit.
      EXPECT_EQ(u, unit);
      EXPECT_EQ(hits, 2);
    }
  }
}

TEST_F(MoveChecks, TakeBackMessageMustNameTheLastReplayedMove) {
  // Stands for the receiver's own record of the last move it replayed, which a take-back message
  // is compared with.
  TMoveUndoRec last;
  last.Available = 1;
  last.Side = SideGerman;
  last.Unit = 1;
  last.StartHex = H(10, 12);
  last.MovePoints = 2;
  last.LeaveDir = 3;
  last.Sea = 1;
  last.FromPort = CityOdessa;
  last.ToPort = CitySevastopol;
  // The record comes in by value and is encoded at full message length, so the caller's copy is
  // not touched.
  const auto bytes = [](TMoveUndoRec r) {
    std::vector<std::uint8_t> b(MsgUndoMoveLen);
    EncodeTo(r, b.data());
    return b;
  };
  struct Row {
    const char* Name;
    std::function<void(TMoveUndoRec&)> Change;
    bool Ok;
  };
  const Row rows[] = {
      {"as replayed", [](TMoveUndoRec&) {}, true},
      {"commands are not read", [](TMoveUndoRec& r) { r.CmdsSpent = 40; }, true},
      {"the receiver's own side", [](TMoveUndoRec& r) { r.Side = SideSoviet; }, false},
      {"another unit", [](TMoveUndoRec& r) { r.Unit = 2; }, false},
      {"another start", [](TMoveUndoRec& r) { r.StartHex = H(9, 9); }, false},
      {"another direction", [](TMoveUndoRec& r) { r.LeaveDir = 4; }, false},
      {"another port", [](TMoveUndoRec& r) { r.ToPort = 28; }, false},
      {"a land move", [](TMoveUndoRec& r) { r.Sea = 0; }, false},
      {"not available", [](TMoveUndoRec& r) { r.Available = 0; }, false},
  };
  for (const auto& row : rows) {
    // Each row starts from a fresh copy and changes at most one field, so a refusal points to that
    // field.
    TMoveUndoRec sent = last;
    row.Change(sent);
    TMoveUndoRec got;
    const auto b = bytes(sent);
    // The decode must succeed for the bad rows too. The refusal then comes from comparing with the
    // last move, not from the format.
    ASSERT_TRUE(DecodeUndoMoveMsg(b.data(), b.size(), &got));
    EXPECT_EQ(CheckUndoMoveMsg(got, last) == nullptr, row.Ok) << row.Name;
  }
  TMoveUndoRec got;
  const auto b = bytes(last);
  // One byte too few is already refused at decoding.
  EXPECT_FALSE(DecodeUndoMoveMsg(b.data(), b.size() - 1, &got));
  TMoveUndoRec none = last;
  // The message is right in itself here. What fails is the receiver's record, which has no move
  // left to take back.
  none.Available = 0;
  EXPECT_NE(CheckUndoMoveMsg(last, none), nullptr) << "nothing was replayed to take back";
}

}  // namespace
