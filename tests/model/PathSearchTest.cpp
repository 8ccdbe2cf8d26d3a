// The movement path search on small boards: land moves, traces and rail moves, the order in which it
// tries directions, and the limits that keep its path inside 16 entries.

#include <gtest/gtest.h>

#include <vector>

#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "model/PathSearch.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

// Runs the path search on an open board that each test first alters with terrain, hexsides, units
// or rail. A request is built from a unit and a target, the search fills in the result, path and
// costs, and the test reads them back from the same request. The board, weather, date and hexside
// counts are shared global state, so the base setup rebuilds the board before each test that uses
// this fixture. Rail tests extend the setup with exit boxes and a rail net. The last two tests
// call the rule functions without a fixture.
class PathSearchTest : public testing::Test {
 protected:
  // All hexes start under Soviet control because most movers are Soviet, and control decides
  // whether a trace may pass or a unit may leave a battle. A test with a German mover sets control
  // again where it matters.
  void SetUp() override {
    BuildOpenMap();
    SetControlAll(SideSoviet);
  }

  // Only builds the request. Tests that need other points or another unit number change it before
  // they call the search themselves.
  TMoveRequest Request(const TUnitRec& u, const THexPos& target, std::uint32_t mode = MoveLand) {
    return RequestFor(u, target, mode);
  }

  // Overwrites the unit's MovePoints, since a land search takes its allowance from there and not
  // from the second argument, which stays 0. The search does not move the unit, so repeated calls
  // all start from the same hex.
  TMoveRequest Land(TUnitRec& u, int points, const THexPos& target) {
    u.MovePoints = static_cast<std::uint16_t>(points);
    TMoveRequest q = Request(u, target);
    mvRoutine(&q, 0);
    return q;
  }

  // PathLen counts steps, while Path also holds the starting hex, so the list has one entry more:
  // two steps give three hexes.
  static std::vector<THexPos> PathOf(const TMoveRequest& q) {
    return std::vector<THexPos>(q.Path, q.Path + q.PathLen + 1);
  }

  // Nothing hands this object to the search, yet the FatalError calls are read back from it. As a
  // fixture member it exists before SetUp runs and lasts until the test is over.
  RecordingHost host;
};

// A move of no steps counts as a success, and Path[0] still holds the start.
TEST_F(PathSearchTest, UnitOnItsTargetHasReachedIt) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  TMoveRequest q = Land(u, 2, H(10, 10));
  EXPECT_EQ(q.Result, MoveReached);
  EXPECT_EQ(q.PathLen, 0);
  EXPECT_EQ(q.Path[0], H(10, 10));
}

// Cost runs beside Path and is a running total, not the price of each step, so its last used entry
// is the price of the whole move.
TEST_F(PathSearchTest, StraightMoveAlongAnAxisCostsOnePerHex) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  TMoveRequest q = Land(u, 2, H(10, 8));
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_EQ(PathOf(q), (std::vector<THexPos>{H(10, 10), H(10, 9), H(10, 8)}));
  EXPECT_EQ(q.Cost[0], 0);
  EXPECT_EQ(q.Cost[1], 1);
  EXPECT_EQ(q.Cost[2], 2);
  EXPECT_EQ(q.FirstDir, DirN);
}

// Off the axes the base direction is tried first, then the next one clockwise.
TEST_F(PathSearchTest, TwoStepTargetTakesTheBaseDirectionFirst) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  TMoveRequest q = Land(u, 2, H(12, 10));
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_EQ(PathOf(q), (std::vector<THexPos>{H(10, 10), H(11, 10), H(12, 10)}));

  // Sea cannot be entered by land, so the first choice drops out and the equally long second one
  // must be found.
  SetTerrain(H(11, 10), TerrainSea);
  q = Land(u, 2, H(12, 10));
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_EQ(PathOf(q), (std::vector<THexPos>{H(10, 10), H(11, 11), H(12, 10)}));
  EXPECT_EQ(q.FirstDir, DirSE);
}

// PathLen is compared only when Result is MoveReached; the 0 in the refused rows just fills the
// field.
struct StopTerrainCase {
  const char* Name;
  std::uint16_t Type;
  int Points;
  std::uint16_t Result;
  int PathLen;
};

class StopTerrain : public PathSearchTest, public testing::WithParamInterface<StopTerrainCase> {};

// A mountain between the unit and its target: only cavalry passes through it.
TEST_P(StopTerrain, MountainOnTheWay) {
  const auto& c = GetParam();
  SetTerrain(H(10, 9), TerrainMountain);
  TUnitRec& u = PlaceUnit(SideSoviet, 1, c.Type, 3, H(10, 10));
  TMoveRequest q = Land(u, c.Points, H(10, 8));
  EXPECT_EQ(q.Result, c.Result);
  if (c.Result == MoveReached) {
    EXPECT_EQ(q.PathLen, c.PathLen);
    EXPECT_EQ(q.Path[q.PathLen], H(10, 8));
    if (c.Type != UnitCavalry) {
      for (const auto& p : PathOf(q)) EXPECT_NE(p, H(10, 9));
    }
  }
}

// The generator turns each case name into part of the test name, so names must be unique and use
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(PathSearch, StopTerrain,
                         testing::Values(StopTerrainCase{"InfantryTwoPoints", UnitInfantry, 2, MoveOutOfReach, 0},
                                         StopTerrainCase{"InfantryGoesRound", UnitInfantry, 3, MoveReached, 3},
                                         StopTerrainCase{"CavalryPasses", UnitCavalry, 2, MoveReached, 2},
                                         StopTerrainCase{"ArmorTwoPoints", UnitArmor, 2, MoveOutOfReach, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Stop terrain bars passing through, not arriving. Armor is used because it may not pass such a
// hex.
TEST_F(PathSearchTest, AnyUnitMayEndItsMoveInMountainOrMarsh) {
  SetTerrain(H(10, 9), TerrainMountain);
  SetTerrain(H(11, 10), TerrainMarsh);
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitArmor, 3, H(10, 10));
  EXPECT_EQ(Land(u, 3, H(10, 9)).Result, MoveReached);
  EXPECT_EQ(Land(u, 3, H(11, 10)).Result, MoveReached);
}

// The target is 3 hexes away on open ground, so only the points fall short. That has its own
// result, separate from MoveNoPath.
TEST_F(PathSearchTest, TooFarForThePointsIsOutOfReach) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  TMoveRequest q = Land(u, 2, H(10, 7));
  EXPECT_EQ(q.Result, MoveOutOfReach);
  EXPECT_EQ(q.PathLen, 0);
}

// Three points would do for a target two hexes away, so the answer is MoveNoPath and not
// MoveOutOfReach: no first step exists in any of the six directions.
TEST_F(PathSearchTest, UnitShutInOnAllSidesHasNoPath) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  for (int d = 1; d <= 6; ++d) SetHexside(H(10, 10), d, HexsideImpassable);
  EXPECT_EQ(Land(u, 3, H(10, 8)).Result, MoveNoPath);
}

TEST_F(PathSearchTest, MudEndsEveryMoveButCavalryOnItsFirstStep) {
  Weather = WeatherMud;
  // Marsh on the whole board leaves no dry way round, so the second infantry move cannot succeed
  // by a detour even though it has a point to spare.
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r) HexArray[c][r].Terrain = TerrainMarsh;
  TUnitRec& inf = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  EXPECT_EQ(Land(inf, 3, H(10, 9)).Result, MoveReached);
  EXPECT_NE(Land(inf, 3, H(10, 8)).Result, MoveReached);
  TUnitRec& cav = PlaceUnit(SideSoviet, 2, UnitCavalry, 3, H(12, 10));
  EXPECT_EQ(Land(cav, 2, H(12, 8)).Result, MoveReached);
}

struct HungaryCase {
  int Side;
  int Year;
  bool Reached;
};

class Hungary : public PathSearchTest, public testing::WithParamInterface<HungaryCase> {};

// Control goes to the moving side first, so that a refused trace can only come from the closed
// country. The land move and the trace are both tested, since both must respect the date.
TEST_P(Hungary, SovietUnitsStayOutDuring1941) {
  const auto& c = GetParam();
  At(H(10, 9)).Country = CountryHungary;
  SetControlAll(c.Side);
  CurDate.Year = static_cast<std::int16_t>(c.Year);
  TUnitRec& u = PlaceUnit(c.Side, 1, UnitInfantry, 3, H(10, 10));
  EXPECT_EQ(Land(u, 2, H(10, 9)).Result == MoveReached, c.Reached);
  TMoveRequest trace = Request(u, H(10, 9), MoveSupplyTrace);
  mvRoutine(&trace, 0);
  EXPECT_EQ(trace.Result == MoveReached, c.Reached);
}

// Three rows separate the conditions: the same side in the next year, and the other side in the
// same year, are both let in.
INSTANTIATE_TEST_SUITE_P(PathSearch, Hungary,
                         testing::Values(HungaryCase{SideSoviet, 1941, false}, HungaryCase{SideSoviet, 1942, true},
                                         HungaryCase{SideGerman, 1941, true}));

// HexsideCounts is indexed by the hex being entered and the side it is entered from. A unit going
// north from (10,10) into (10,9) therefore enters across DirS, which is what EntryDir reports.
TEST_F(PathSearchTest, EntersAnEnemyHexOnlyAcrossAHexsideBelowItsLimit) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  PlaceUnit(SideGerman, 1, UnitInfantry, 3, H(10, 9));
  TMoveRequest q = Land(u, 2, H(10, 9));
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_EQ(q.PathLen, 1);
  EXPECT_EQ(q.EntryDir, DirS);

  // Two units have crossed that hexside already: the move goes round to the next one.
  HexsideCounts[10][9][DirS] = 2;
  // Two crossings fill the southern hexside, so the search spends its second point on reaching
  // another side of the same hex. The chosen side must still have a count of 0.
  q = Land(u, 2, H(10, 9));
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_EQ(q.PathLen, 2);
  EXPECT_NE(q.EntryDir, DirS);
  EXPECT_EQ(HexsideCounts[10][9][q.EntryDir], 0);

  // In mud an open hexside takes one unit only.
  HexsideCounts[10][9][DirS] = 1;
  Weather = WeatherMud;
  // One point leaves no room for the detour used above, so the refusal comes from the lower mud
  // limit alone.
  EXPECT_EQ(Land(u, 1, H(10, 9)).Result, MoveOutOfReach);
}

// The only two-step route runs through the enemy hex, so 2 points must fail; the third point pays
// for the way round.
TEST_F(PathSearchTest, NeverPassesThroughAnEnemyHex) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  PlaceUnit(SideGerman, 1, UnitInfantry, 3, H(10, 9));
  TMoveRequest q = Land(u, 2, H(10, 8));
  EXPECT_NE(q.Result, MoveReached);
  q = Land(u, 3, H(10, 8));
  ASSERT_EQ(q.Result, MoveReached);
  for (const auto& p : PathOf(q)) EXPECT_NE(p, H(10, 9));
}

// The direct way costs one step and the detour two, yet the detour has to win. The search is thus
// not purely shortest-first: a restricted hexside into an enemy hex is kept back until the other
// entries have failed.
TEST_F(PathSearchTest, RestrictedHexsideIntoAnEnemyHexIsTheLastResort) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  PlaceUnit(SideGerman, 1, UnitInfantry, 3, H(10, 9));
  SetHexside(H(10, 9), DirS, HexsideRestricted);
  TMoveRequest q = Land(u, 2, H(10, 9));
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_EQ(q.PathLen, 2);
  EXPECT_NE(q.EntryDir, DirS);

  // Every other way in closed: the restricted hexside is taken after all.
  for (int d = 1; d <= 6; ++d)
    if (d != DirS) SetHexside(H(10, 9), d, HexsideImpassable);
  // With the other five sides impassable the same request now takes the single restricted step.
  q = Land(u, 2, H(10, 9));
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_EQ(q.PathLen, 1);
  EXPECT_EQ(q.EntryDir, DirS);
}

// The German unit in the mover's own hex is what makes it engaged. Both a land move and a rail
// move must give this special result, not a plain failure to find a path.
TEST_F(PathSearchTest, EngagedUnitMayNotMoveIntoAnotherEnemyHex) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  PlaceUnit(SideGerman, 1, UnitInfantry, 3, H(10, 10));
  PlaceUnit(SideGerman, 2, UnitInfantry, 3, H(10, 9));
  EXPECT_EQ(Land(u, 2, H(10, 9)).Result, MoveEngagedIntoEnemy);
  u.MovePoints = 10;
  TMoveRequest q = Request(u, H(10, 9), MoveRail);
  mvRoutine(&q, 0);
  EXPECT_EQ(q.Result, MoveEngagedIntoEnemy);
}

// One point allows just the step north, so no detour can hide a refusal. The conditions are broken
// one at a time: first the control of the hex ahead, then the count on the hexside.
TEST_F(PathSearchTest, LeavingABattleGoesToOwnHexesAcrossHexsidesBelowTheLimit) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  PlaceUnit(SideGerman, 1, UnitInfantry, 3, H(10, 10));
  EXPECT_EQ(Land(u, 1, H(10, 9)).Result, MoveReached);
  At(H(10, 9)).Control = SideGerman;
  EXPECT_NE(Land(u, 1, H(10, 9)).Result, MoveReached);
  // Control is put back so that the next refusal can only come from the count. That count belongs
  // to the battle hex being left, on its northern side, not to the hex entered.
  At(H(10, 9)).Control = SideSoviet;
  HexsideCounts[10][10][DirN] = 2;
  EXPECT_NE(Land(u, 1, H(10, 9)).Result, MoveReached);
}

// The direct route north has 2 steps but would use the straight hexside as the start of a longer
// move, so 3 points are given and the first step must go elsewhere.
TEST_F(PathSearchTest, StraightHexsideOnlyAsAOneStepMoveIntoTheTarget) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  SetHexside(H(10, 10), DirN, HexsideStraight);
  EXPECT_EQ(Land(u, 2, H(10, 9)).Result, MoveReached);
  TMoveRequest q = Land(u, 3, H(10, 8));
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_NE(q.Path[1], H(10, 9));
}

// Traces look at who controls a hex, not at who stands in it: the first search goes through a hex
// holding an enemy unit and a mountain.
TEST_F(PathSearchTest, SupplyTraceCrossesEnemyUnitsButNotEnemyHexes) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  PlaceUnit(SideGerman, 1, UnitInfantry, 3, H(10, 9));
  SetTerrain(H(10, 9), TerrainMountain);  // traces know no stop terrain either
  TMoveRequest q = Request(u, H(10, 8), MoveSupplyTrace);
  mvRoutine(&q, 0);
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_EQ(q.Path[1], H(10, 9));

  // Handing the hexes ahead and beside the unit to Germany closes the trace, although no more
  // units were placed. The request is reused, as each search writes its result afresh.
  SetControl({H(10, 9), H(9, 9), H(11, 9), H(9, 10), H(11, 10)}, SideGerman);
  mvRoutine(&q, 0);
  EXPECT_NE(q.Result, MoveReached);
}

// The unit itself has 0 points, so a trace that read MovePoints would fail at once. With the
// target 3 hexes away, 3 request points reach it and 2 do not.
TEST_F(PathSearchTest, CommandTraceSearchesWithTheRequestPoints) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  u.MovePoints = 0;
  TMoveRequest q = Request(u, H(10, 7), MoveCommandTrace);
  q.Points = 3;
  mvRoutine(&q, 0);
  EXPECT_EQ(q.Result, MoveReached);
  q.Points = 2;
  mvRoutine(&q, 0);
  EXPECT_EQ(q.Result, MoveOutOfReach);
}

struct NoSearchCase {
  const char* Name;
  std::uint32_t Mode;
  int Points;
};

class RefusedWithoutSearch : public PathSearchTest, public testing::WithParamInterface<NoSearchCase> {};

// Sea moves and unknown modes have no points; more than 15 points could outgrow the path.
TEST_P(RefusedWithoutSearch, OutOfReach) {
  const auto& c = GetParam();
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  u.MovePoints = static_cast<std::uint16_t>(c.Points);
  TMoveRequest q = Request(u, H(10, 9), c.Mode);
  q.Points = static_cast<std::uint16_t>(c.Points);
  mvRoutine(&q, static_cast<std::uint16_t>(c.Points));
  EXPECT_EQ(q.Result, MoveOutOfReach);
  EXPECT_EQ(q.PathLen, 0);
  // These requests are turned down quietly; only the exit box case further down reports an error.
  EXPECT_EQ(host.Count("FatalError"), 0);
}

// Sixteen is the first value above the limit, and 65535 is the largest a 16-bit field can hold.
// The mode 0x10005 has 5 in its low 16 bits and must be refused as the whole number it is.
INSTANTIATE_TEST_SUITE_P(PathSearch, RefusedWithoutSearch,
                         testing::Values(NoSearchCase{"Sea", MoveSea, 3}, NoSearchCase{"ModeFive", 5, 3},
                                         NoSearchCase{"ModeAboveSixteenBits", 0x10005, 3},
                                         NoSearchCase{"LandSixteenPoints", MoveLand, 16},
                                         NoSearchCase{"RailSixteenPoints", MoveRail, 16},
                                         NoSearchCase{"TraceManyPoints", MoveCommandTrace, 65535}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Comparing the full list means exactly one report with exactly this text; a second report would
// fail the test as well.
TEST_F(PathSearchTest, ExitBoxOutsideARailMoveIsReportedAndRefused) {
  MarkExitBoxes();
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(2, 10));
  TMoveRequest q = Land(u, 2, ExitZones[6].Box);
  EXPECT_EQ(q.Result, MoveOutOfReach);
  EXPECT_EQ(host.CallsStartingWith("FatalError"), std::vector<std::string>{"FatalError mvRoutine [1] [1]"});
}

// Three invalid inputs give a plain MoveNoPath: a unit without a place on the map, a target beyond
// the last index of the 29 x 27 hex array, and a unit number above the 80 each side has.
TEST_F(PathSearchTest, RequestsOffTheMapFindNothing) {
  TUnitRec& u = MakeUnit(SideSoviet, 1, UnitInfantry, 3);  // not on the map
  TMoveRequest q = Land(u, 2, H(10, 9));
  EXPECT_EQ(q.Result, MoveNoPath);
  TUnitRec& v = PlaceUnit(SideSoviet, 2, UnitInfantry, 3, H(10, 10));
  q = Land(v, 2, H(29, 27));
  EXPECT_EQ(q.Result, MoveNoPath);
  q = Request(v, H(10, 9));
  q.Unit = 200;
  mvRoutine(&q, 0);
  EXPECT_EQ(q.Result, MoveNoPath);
}

// More hexes reached than the visited table holds: the search goes on without remembering them.
TEST_F(PathSearchTest, LongDetoursStillFindTheirWay) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitCavalry, 3, H(14, 14));
  // A wall of sea across the direct line, open at its far ends.
  for (int c = 10; c <= 18; ++c) SetTerrain(H(c, 12), TerrainSea);
  TMoveRequest q = Land(u, 12, H(14, 10));
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_LE(q.Cost[q.PathLen], 12);
  for (int k = 1; k <= q.PathLen; ++k) EXPECT_EQ(HexDistance(q.Path[k - 1], q.Path[k]), 1);
}

// The base setup comes first because it builds the board on which the exit boxes are then marked.
class RailTest : public PathSearchTest {
 protected:
  void SetUp() override {
    PathSearchTest::SetUp();
    MarkExitBoxes();
  }
  // Being on a side's net is separate from having rail on the ground, which LayRail sets; a rail
  // move needs the net on the hexes it uses. The bit is added, so other supply flags stay.
  void Net(int side, std::initializer_list<THexPos> hexes) {
    for (const auto& p : hexes) SupplyMap[p.Col][p.Row][side] |= SupplyRail;
  }
  // With 0 the search falls back on its own allowance of 10 points; any other value replaces it.
  TMoveRequest Rail(const TUnitRec& u, const THexPos& target, std::uint16_t points = 0) {
    TMoveRequest q = Request(u, target, MoveRail);
    mvRoutine(&q, points);
    return q;
  }
};

// The steps into an exit box, from box to box and out again are free, which is why the total stays
// at 2 for four entries in a row. The path also jumps from (1,11) to (1,13), which are not
// neighbours on the map.
TEST_F(RailTest, CostsOnePerMapHexAndNothingThroughExitZones) {
  SetControlAll(SideGerman);
  LayRail({H(4, 10), H(3, 10), H(2, 10), H(1, 11)});
  LayRail({H(1, 13), H(2, 12), H(3, 12), H(4, 12)});
  Net(SideGerman, {H(4, 10), H(3, 10), H(2, 10), H(1, 11), H(1, 13), H(2, 12), H(3, 12), H(4, 12)});
  TUnitRec& u = PlaceUnit(SideGerman, 1, UnitInfantry, 3, H(4, 10));
  TMoveRequest q = Rail(u, H(4, 12));
  ASSERT_EQ(q.Result, MoveReached);
  EXPECT_EQ(PathOf(q), (std::vector<THexPos>{H(4, 10), H(3, 10), H(2, 10), H(1, 11), H(1, 13), H(2, 12), H(3, 12),
                                             H(4, 12)}));
  EXPECT_EQ((std::vector<int>(q.Cost, q.Cost + 8)), (std::vector<int>{0, 1, 2, 2, 2, 2, 3, 4}));

  // A zone is open when its owner or its holder is the mover's side.
  ExitZones[7].Owner = -1;
  ExitZones[7].Holder = SideSoviet;
  EXPECT_EQ(Rail(u, H(4, 12)).Result, MoveNoPath);
  ExitZones[7].Holder = SideGerman;
  EXPECT_EQ(Rail(u, H(4, 12)).Result, MoveReached);

  // Three points pay for three map hexes and the target.
  EXPECT_EQ(Rail(u, H(4, 12), 3).Result, MoveNoPath);
  // The whole trip costs 4, the last value in the list above, so 4 is the least that works.
  EXPECT_EQ(Rail(u, H(4, 12), 4).Result, MoveReached);
}

// The rail is complete from the start, and only the last hex is off the net, so the first refusal
// comes from the net alone. Later an enemy unit halfway blocks the line while the net flags stay
// unchanged.
TEST_F(RailTest, RunsOnlyOnTheSidesRailNet) {
  LayRail({H(10, 10), H(10, 9), H(10, 8)});
  Net(SideSoviet, {H(10, 10), H(10, 9)});
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(10, 10));
  EXPECT_EQ(Rail(u, H(10, 8)).Result, MoveNoPath);
  Net(SideSoviet, {H(10, 8)});
  EXPECT_EQ(Rail(u, H(10, 8)).Result, MoveReached);
  PlaceUnit(SideGerman, 1, UnitInfantry, 3, H(10, 9));
  EXPECT_EQ(Rail(u, H(10, 8)).Result, MoveNoPath);
}

TEST_F(RailTest, NorthernZonesAreClosedToSovietRailMoves) {
  LayRail({H(17, 4), H(17, 3), H(17, 2)});
  for (int side = 0; side < 2; ++side) {
    Net(side, {H(17, 4), H(17, 3), H(17, 2)});
    // The zone is given to the side that moves in each round, so ownership cannot explain why the
    // Soviet move fails.
    ExitZones[22].Owner = static_cast<std::int16_t>(side);
    TUnitRec& u = PlaceUnit(side, 1, UnitInfantry, 3, H(17, 4));
    EXPECT_EQ(Rail(u, H(17, 2)).Result == MoveReached, side == SideGerman) << side;
  }
}

// Fifteen points and four free exit-zone steps would make a path of 19 steps: the search keeps to 15.
TEST_F(RailTest, PathNeverOutgrowsSixteenEntries) {
  std::vector<THexPos> line;
  for (int c = 15; c <= 27; ++c) line.push_back(H(c, 20));
  // Rail is laid pair by pair, joining each hex of the line to the next.
  for (std::size_t i = 1; i < line.size(); ++i) LayRail({line[i - 1], line[i]});
  LayRail({H(27, 20), H(28, 20)});
  LayRail({H(28, 16), H(27, 16), H(26, 16)});
  for (const auto& p : line) Net(SideSoviet, {p});
  Net(SideSoviet, {H(28, 20), H(28, 19), H(28, 16), H(27, 16), H(26, 16)});
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 3, H(15, 20));

  TMoveRequest q = Rail(u, H(28, 16), 15);  // 12 map hexes and 3 exit-zone steps
  ASSERT_EQ(q.Result, MoveReached);
  // Twelve steps lead to (27,20) and three more, all free, to (28,16). That makes 15 steps, or 16
  // entries with the start, so the path is exactly full.
  EXPECT_EQ(q.PathLen, MoveDepthMax);
  EXPECT_EQ(q.Cost[q.PathLen], 12);
  // The two extra steps would raise the cost to 13 at most, still within 15 points. Only the limit
  // on steps can refuse this move.
  EXPECT_EQ(Rail(u, H(26, 16), 15).Result, MoveNoPath);  // would need 17 steps
}

// This test has no fixture, so it resets the model itself. Cities 1, 10 and 12 are full at two
// uses, 2 and 86 at one. City 0 and the unknown number 200 are never reported as full.
TEST(PortCapacity, TwoSeaMovesForTheGreatPortsOneForTheOthers) {
  ResetModelState();
  struct Case {
    std::int16_t City;
    std::int16_t Uses;
    bool Full;
  } cases[] = {{1, 1, false}, {1, 2, true}, {10, 1, false}, {10, 2, true}, {12, 2, true},
               {2, 0, false}, {2, 1, true}, {86, 1, true},  {0, 0, false}, {200, 0, false}};
  for (const auto& c : cases) {
    // City 200 lies outside the table, so its count must not be written; only the answer for it is
    // checked.
    if (c.City >= 0 && c.City <= CityCount) PortUses[c.City] = c.Uses;
    EXPECT_EQ(PortCapacityFull(c.City), c.Full) << c.City << " " << c.Uses;
  }
}

// Terrain values are flags that can be combined, so the rules must test single bits: marsh with
// rail is still stop terrain, and an exit box stays closed to land moves whatever else is set.
TEST(MoveRules, StepRulesOneByOne) {
  EXPECT_TRUE(IsStopTerrain(TerrainMountain));
  EXPECT_TRUE(IsStopTerrain(TerrainMarsh | TerrainRail));
  EXPECT_FALSE(IsStopTerrain(TerrainForest | TerrainClear));
  EXPECT_TRUE(PassesStopTerrain(UnitCavalry));
  EXPECT_FALSE(PassesStopTerrain(UnitArmor));
  EXPECT_FALSE(IsLandEnterable(TerrainSea));
  EXPECT_FALSE(IsLandEnterable(TerrainBlocked));
  EXPECT_FALSE(IsLandEnterable(TerrainExitBox | TerrainMarsh));
  EXPECT_TRUE(IsLandEnterable(TerrainLake | TerrainClear));
  // The two arguments are the ends of the step. One box at either end makes it free, which is how
  // leaving a box costs nothing.
  EXPECT_EQ(RailStepCost(false, false), 1);
  EXPECT_EQ(RailStepCost(true, false), 0);
  EXPECT_EQ(RailStepCost(false, true), 0);
  // The closure lasts through the second half of December 1941 and ends with the first half of
  // January 1942.
  EXPECT_TRUE(IsCountryClosed(SideSoviet, CountryHungary, {1941, MonthDec, 2}));
  EXPECT_FALSE(IsCountryClosed(SideSoviet, CountryHungary, {1942, MonthJan, 1}));
  EXPECT_FALSE(IsCountryClosed(SideSoviet, CountryRomania, {1941, MonthJun, 1}));
  // The numbers after the mode are the unit's points, the argument of mvRoutine and the request's
  // points. Distinct values show which one each mode uses: land 3, command trace 9, and rail 6 if
  // given, otherwise 10. A supply trace has a fixed 2, and -1 means the mode has no search at all.
  EXPECT_EQ(SearchPoints(MoveLand, 3, 0, 9), 3);
  EXPECT_EQ(SearchPoints(MoveRail, 3, 0, 9), 10);
  EXPECT_EQ(SearchPoints(MoveRail, 3, 6, 9), 6);
  EXPECT_EQ(SearchPoints(MoveSupplyTrace, 3, 0, 9), 2);
  EXPECT_EQ(SearchPoints(MoveCommandTrace, 3, 0, 9), 9);
  EXPECT_EQ(SearchPoints(MoveSea, 3, 0, 9), -1);
}

}  // namespace
