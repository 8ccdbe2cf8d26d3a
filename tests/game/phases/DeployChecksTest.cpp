// The deployment rules without a window: the refusal tables of a scenario placement and of a campaign
// move (the first listed refusal wins), and the checks of a finished deployment.

#include <gtest/gtest.h>

#include <string>

#include "model/MapTables.h"
#include "model/Scenario.h"
#include "phases/DeployChecks.h"
#include "phases/Deployment.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

// Calls the deployment checks directly on a small map held in globals, and compares the text they
// return with the text expected. A null answer means no refusal and becomes "" here, so a pass and
// a refusal compare as plain strings. The table tests set date, control and areas first, let the
// row change what it needs, and ask the check last; rows that break two rules at once pin which
// one is reported. The later tests verify a whole deployment, mending it in steps so that the next
// demand comes to light.
std::string Text(const char* t) { return t ? t : ""; }

// Base of all the suites here. It supplies testing::Test for the parameterized classes as well,
// and the host member exists before SetUp runs because members are constructed first.
class DeployChecks : public testing::Test {
 protected:
  // Starts with no area on any cell, so a test meets only the start lines and front hexes it
  // writes into AreaGrid itself.
  void SetUp() override {
    BuildOpenMap();
    gDeployment = {};
    for (auto& col : AreaGrid)
      for (auto& cell : col) cell = AreaNone;
  }
  // gDeployment is global and outlives the fixture, so it is emptied after a test as well as
  // before one.
  void TearDown() override { gDeployment = {}; }
  RecordingHost host;
};

struct ScenCase {
  const char* Name;
  // Takes the hex by reference so that a row can swap the target for another one. Such a row
  // assigns h before it touches At(h); the other way round it would change (10,10) and leave the
  // new hex as it was. The lambdas capture nothing, which is what lets them convert to a plain
  // function pointer.
  void (*Arrange)(TUnitRec& unit, THexPos& hex);
  const char* Refusal;  // "" passes
};

// A German infantry unit for (10,10) of a German-held clear hex, in Summer 1942 unless a row says.
const ScenCase kScenCases[] = {
    {"PassesOnAFriendlyHex", [](TUnitRec&, THexPos&) {}, ""},
    {"EnemyHex", [](TUnitRec&, THexPos& h) { At(h).Control = SideSoviet; }, "Invalid hex to deploy"},
    {"EnemyHexBeatsSea", [](TUnitRec&, THexPos& h) { At(h).Control = -1; At(h).Terrain = TerrainSea; },
     "Invalid hex to deploy"},
    {"VolkhovOpenIn1942", [](TUnitRec&, THexPos& h) { h = VolkhovHex; At(h).Control = SideSoviet; }, ""},
    {"StalingradClosedInSummer1942", [](TUnitRec&, THexPos& h) { h = StalingradHex; At(h).Control = SideSoviet; },
     "Invalid hex to deploy"},
    {"StalingradOpenInWinter1942",
     [](TUnitRec&, THexPos& h) { ScenSeason = SeasonWinter; h = StalingradHex; At(h).Control = SideSoviet; }, ""},
    {"KremenchugOpenInWinter1943",
     [](TUnitRec&, THexPos& h) { ScenYear = 1943; ScenSeason = SeasonWinter; h = KremenchugHex; At(h).Control = SideSoviet; },
     ""},
    {"Sea", [](TUnitRec&, THexPos& h) { At(h).Terrain = TerrainSea; }, "Invalid terrain"},
    {"ExitBox", [](TUnitRec&, THexPos& h) { At(h).Terrain = TerrainExitBox; }, "Invalid terrain"},
    {"SeaBeatsStacking", [](TUnitRec&, THexPos& h) { At(h).Terrain = TerrainSea; At(h).BaseTerrain = 0; },
     "Invalid terrain"},
    {"MountainHoldsTwo",
     [](TUnitRec&, THexPos& h) {
       // Two infantry units fill a mountain, so the third is refused, while the campaign table
       // needs four units to fill its hex. Numbers 1 and 2 stay clear of the tested unit, number
       // 5.
       SetTerrain(h, TerrainMountain);
       PlaceUnit(SideGerman, 1, UnitInfantry, 2, h);
       PlaceUnit(SideGerman, 2, UnitInfantry, 2, h);
     },
     "Stacking exceeded"},
    {"OtherSidesSecondListInTheRow",
     [](TUnitRec&, THexPos& h) {
       At(h).Control = SideGerman;
       TUnitRec& s = MakeUnit(SideSoviet, 70, UnitHQ, 1);
       // Set before AUHex, so the Soviet unit enters the hex as an overstacked one. This single
       // unit is enough to have the German placement refused, although no German unit stands
       // there.
       s.Overstacked = 1;
       // A fatal assertion returns only from the function it stands in, here the lambda; the test
       // body would still go on to its own comparison.
       ASSERT_TRUE(AUHex(&s, h));
     },
     "Stacking exceeded"},
    {"SatelliteAbroad",
     [](TUnitRec& u, THexPos&) { u.Uid = 48; u.Flags = UnitFlagSatellite; u.SatRestricted = 1; },
     "Satellite restriction"},
};

// WithParamInterface brings the row but is no test by itself; the Test base has to come in once,
// through DeployChecks.
class ScenPlacement : public DeployChecks, public testing::WithParamInterface<ScenCase> {};

// The defaults come before Arrange so that a row can override them. KremenchugOpenInWinter1943,
// for instance, turns Summer 1942 into Winter 1943 and moves the target from (10,10) to a
// Soviet-held KremenchugHex, where the expected "" means that the placement passes.
TEST_P(ScenPlacement, FirstRefusalWins) {
  ScenYear = 1942;
  ScenSeason = SeasonSummer;
  SetControlAll(SideGerman);
  TUnitRec& u = MakeUnit(SideGerman, 5, UnitInfantry, 3);
  u.Status = StatusOnMap;
  THexPos hex = H(10, 10);
  GetParam().Arrange(u, hex);
  // IsSummer41Rule is asked after Arrange, so it sees the date the row has chosen.
  EXPECT_EQ(Text(ScenPlacementCheck(&u, hex, IsSummer41Rule())), GetParam().Refusal);
}

// The row's Name becomes part of the test's name, so it must be unique within its table and made
// of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Rules, ScenPlacement, testing::ValuesIn(kScenCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct Summer41Case {
  const char* Name;
  int Side;
  // In these rows StartCode 100 binds a Soviet unit to the start line, while 31 lets it be placed
  // off the line. The German rows leave it at 0.
  std::uint16_t Type, Flags, StartCode;
  std::int16_t Country;
  // Written into AreaGrid at the target hex: 0 puts it on the Soviet start line, AreaNone takes it
  // off.
  std::uint16_t AreaCell;
  bool OtherHQInRomania;
  const char* Refusal;
};

// Neighbouring rows differ in little, so the changed field explains the changed answer.
// SecondHQInBulgaria aims at Bulgaria while the rival stands in Romania: the two countries share
// one allowance, and the refusal names Romania for both.
const Summer41Case kSummer41Cases[] = {
    {"SovietBeyondTheStartLineOnIt", 0, UnitInfantry, 0, 100, CountryUSSR, 0, false, ""},
    {"SovietBeyondTheStartLineOffIt", 0, UnitInfantry, 0, 100, CountryUSSR, AreaNone, false,
     "Must be placed in StartLine hex"},
    {"SovietCityUnitAnywhere", 0, UnitInfantry, 0, 31, CountryUSSR, AreaNone, false, ""},
    {"StartLineBeatsHungary", 0, UnitInfantry, 0, 100, CountryHungary, AreaNone, false,
     "Must be placed in StartLine hex"},
    {"GermanInHungary", 1, UnitInfantry, 0, 0, CountryHungary, 1, false, "Can't set up in Hungary"},
    {"SupremeHQInRomania", 1, UnitHQ, UnitFlagSupreme, 0, CountryRomania, 1, false, "Can't set up in Romania"},
    {"SupremeHQInBulgaria", 1, UnitHQ, UnitFlagSupreme, 0, CountryBulgaria, 1, false, "Can't set up in Romania"},
    {"FirstHQInRomania", 1, UnitHQ, 0, 0, CountryRomania, 1, false, ""},
    {"SecondHQInRomania", 1, UnitHQ, 0, 0, CountryRomania, 1, true, "Only one HQ allowed in Romania"},
    {"SecondHQInBulgaria", 1, UnitHQ, 0, 0, CountryBulgaria, 1, true, "Only one HQ allowed in Romania"},
    // The rule limits HQs only: other units set up in Romania and Bulgaria.
    {"InfantryInBulgaria", 1, UnitInfantry, 0, 0, CountryBulgaria, 1, true, ""},
};

class Summer41Placement : public DeployChecks, public testing::WithParamInterface<Summer41Case> {};

TEST_P(Summer41Placement, StartLineHungaryAndRomania) {
  const Summer41Case& c = GetParam();
  ScenYear = 1941;
  ScenSeason = SeasonSummer;
  // The check below gets a literal true for the rule; this makes sure that the date set above
  // really turns the rule on.
  ASSERT_TRUE(IsSummer41Rule());
  SetControlAll(c.Side);
  const THexPos hex = H(10, 20);
  At(hex).Country = c.Country;
  AreaGrid[hex.Col][hex.Row] = c.AreaCell;
  if (c.OtherHQInRomania) {
    const THexPos ro = H(3, 22);
    At(ro).Country = CountryRomania;
    // The rival is number 71 and the tested unit 72, so they are two different HQs of the same
    // side.
    PlaceUnit(SideGerman, 71, UnitHQ, 2, ro).Status = StatusOnMap;
  }
  TUnitRec& u = MakeUnit(c.Side, 72, c.Type, 2, c.Flags);
  u.StartCode = c.StartCode;
  u.Status = StatusOnMap;
  EXPECT_EQ(Text(ScenPlacementCheck(&u, hex, true)), c.Refusal);
}

INSTANTIATE_TEST_SUITE_P(Rules, Summer41Placement, testing::ValuesIn(kSummer41Cases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The HQ already stands in Romania when it asks for another Romanian hex. If the search for a
// rival counted the moving unit itself, it would find one HQ and refuse as in SecondHQInRomania.
TEST_F(DeployChecks, AnHQMovingWithinRomaniaIsNotItsOwnRival) {
  ScenYear = 1941;
  SetControlAll(SideGerman);
  const THexPos a = H(3, 22), b = H(4, 22);
  At(a).Country = At(b).Country = CountryRomania;
  TUnitRec& hq = PlaceUnit(SideGerman, 71, UnitHQ, 2, a);
  EXPECT_EQ(Text(ScenPlacementCheck(&hq, b, true)), "");
}

struct CampaignCase {
  const char* Name;
  int Side;
  std::uint16_t StartCode;
  // The target itself when StartCode is an area. When it is a city this is an offset: column 0
  // asks for the south-eastern neighbour, another column is added to the city's, and Row is not
  // used.
  THexPos Hex;
  void (*Arrange)(const THexPos& hex);
  const char* Refusal;
};

// Fills Arrange for rows that change nothing, so the test can call it without a null check.
void Nothing(const THexPos&) {}

// SetCampaignAreas' cells: Baltic (7,5) (7,6) (7,7); ArmyGroup North (6,5) (6,6).
const CampaignCase kCampaignCases[] = {
    {"SovietWithinItsArea", 0, AreaBaltic, {7, 7}, Nothing, ""},
    {"SovietNextToItsArea", 0, AreaBaltic, {8, 6}, Nothing, "Invalid start line hex"},
    {"GermanNextToItsArea", 1, AreaArmyGroupNorth, {5, 5}, Nothing, ""},
    {"GermanTwoAway", 1, AreaArmyGroupNorth, {4, 5}, Nothing, "Invalid start line hex"},
    {"SovietNextToItsCity", 0, CityMoscow, {0, 0}, Nothing, ""},
    {"SovietTwoFromItsCity", 0, CityMoscow, {-2, 0}, Nothing, "Must be on or adjacent to Moscow"},
    {"AreaBeatsTerrain", 0, AreaBaltic, {9, 9}, [](const THexPos& h) { At(h).Terrain = TerrainSea; },
     "Invalid start line hex"},
    {"Sea", 0, AreaBaltic, {7, 6}, [](const THexPos& h) { At(h).Terrain = TerrainSea; }, "Invalid terrain"},
    {"TerrainBeatsControl", 0, AreaBaltic, {7, 6},
     [](const THexPos& h) { At(h).Terrain = TerrainExitBox; At(h).Control = SideGerman; }, "Invalid terrain"},
    {"EnemyHex", 0, AreaBaltic, {7, 6}, [](const THexPos& h) { At(h).Control = SideGerman; }, "Invalid hex"},
    {"ControlBeatsHungary", 0, AreaBaltic, {7, 6},
     [](const THexPos& h) { At(h).Control = SideGerman; At(h).Country = CountryHungary; }, "Invalid hex"},
    {"Hungary", 1, AreaArmyGroupNorth, {6, 6}, [](const THexPos& h) { At(h).Country = CountryHungary; },
     "Can't setup in Hungary"},
    {"Full", 0, AreaBaltic, {7, 6},
     [](const THexPos& h) {
       // Four infantry units fill the hex; their numbers 1 to 4 stay clear of the tested unit,
       // number 20.
       for (int i = 1; i <= 4; ++i) PlaceUnit(SideSoviet, i, UnitInfantry, 2, h);
     },
     "Destination at stacking limit"},
};

// The sides are held to their areas differently. A Soviet unit must stand inside, so (8,6) beside
// the Baltic's cells is refused; a German one may also stand next to its area, so (5,5) beside
// (6,5) passes and (4,5) does not.
class CampaignDest : public DeployChecks, public testing::WithParamInterface<CampaignCase> {};

TEST_P(CampaignDest, FirstRefusalWins) {
  const CampaignCase& c = GetParam();
  Campaign = 1;
  SetCampaignAreas();
  SetControlAll(c.Side);
  THexPos hex = c.Hex;
  // Codes up to CityCount name a city. {-2, 0} then gives the hex two columns lower in the city's
  // own row, which is too far, and {0, 0} gives a neighbour, which passes.
  if (c.StartCode <= CityCount) {
    const THexPos city = CityHex(c.StartCode);
    hex = c.Hex.Col == 0 ? GetAdjacentHex(city, DirSE) : H(city.Col + c.Hex.Col, city.Row);
  }
  // Runs once the final hex is known, and after SetControlAll, which would otherwise wipe out a
  // row's enemy control.
  c.Arrange(hex);
  TUnitRec& u = MakeUnit(c.Side, 20, UnitInfantry, 2);
  u.StartCode = c.StartCode;
  u.Status = StatusOnMap;
  EXPECT_EQ(Text(CampaignDestCheck(&u, hex)), c.Refusal);
}

INSTANTIATE_TEST_SUITE_P(Rules, CampaignDest, testing::ValuesIn(kCampaignCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Stalingrad in Winter 1942 needs exactly four German units, one of them armor, 12 steps together.
struct StalingradCase {
  const char* Name;
  // Rows fill three or four of the five slots. The rest are zero, and the first zero ends the
  // placing loop.
  std::uint16_t Types[5];
  int Steps[5];
  bool Passes;
};

// A failing row misses one condition only: 4+4+4 makes 12 steps but with three units, the row
// without armor has four units and 12 steps and shows that UnitMech does not count as armor, and
// 3+3+3+2 makes 11.
const StalingradCase kStalingrad[] = {
    {"FourWithArmorTwelveSteps", {UnitArmor, UnitInfantry, UnitInfantry, UnitInfantry}, {3, 3, 3, 3}, true},
    {"ThreeUnits", {UnitArmor, UnitInfantry, UnitInfantry}, {4, 4, 4}, false},
    {"FourWithoutArmor", {UnitInfantry, UnitInfantry, UnitInfantry, UnitMech}, {3, 3, 3, 3}, false},
    {"FourArmoredElevenSteps", {UnitArmor, UnitArmor, UnitArmor, UnitArmor}, {3, 3, 3, 2}, false},
};

class Stalingrad : public DeployChecks, public testing::WithParamInterface<StalingradCase> {};

TEST_P(Stalingrad, Winter1942German) {
  ScenYear = 1942;
  ScenSeason = SeasonWinter;
  for (int i = 0; i < 5 && GetParam().Types[i]; ++i)
    PlaceUnit(SideGerman, 1 + i, GetParam().Types[i], GetParam().Steps[i], StalingradHex).Status = StatusOnMap;
  // Meets the demand for a unit in Volkhov, so that Stalingrad decides the verdict.
  PlaceUnit(SideGerman, 10, UnitInfantry, 2, VolkhovHex);
  const DeployVerdict v = VerifyDeploymentCheck(SideGerman, true);
  EXPECT_EQ(Text(v.Text), GetParam().Passes ? "" : "Insufficient units in Stalingrad");
}

INSTANTIATE_TEST_SUITE_P(Verify, Stalingrad, testing::ValuesIn(kStalingrad),
                         [](const auto& info) { return std::string(info.param.Name); });

// All the faults are present at the start and are mended one at a time. Each repair brings out the
// next refusal, which proves the order: front line, sizes, unplaced units, Volkhov, other side.
TEST_F(DeployChecks, VerifyRunsItsChecksInOrder) {
  ScenYear = 1942;
  ScenSeason = SeasonSummer;  // the Soviet side deploys second
  const THexPos front = H(12, 12);
  AreaGrid[front.Col][front.Row] = SideSoviet;
  // Made without a hex but with StatusOnMap, so it counts as still to be placed until AUHex puts
  // it down.
  TUnitRec& waiting = MakeUnit(SideSoviet, 3, UnitInfantry, 2);
  waiting.Status = StatusOnMap;
  SizesToAdjust[UnitInfantry] = 1;

  DeployVerdict v = VerifyDeploymentCheck(SideSoviet, false);
  EXPECT_EQ(Text(v.Text), "Not all front line hexes occupied");
  EXPECT_EQ(v.Hex, front);
  PlaceUnit(SideSoviet, 1, UnitInfantry, 2, front).Status = StatusOnMap;
  EXPECT_EQ(Text(VerifyDeploymentCheck(SideSoviet, false).Text), "Need to adjust sizes");
  SizesToAdjust[UnitInfantry] = 0;
  EXPECT_EQ(Text(VerifyDeploymentCheck(SideSoviet, false).Text), "Not all units placed");
  // (13,13) is neither the front hex nor Volkhov, so this settles the unplaced unit and nothing
  // else.
  ASSERT_TRUE(AUHex(&waiting, H(13, 13)));
  EXPECT_EQ(Text(VerifyDeploymentCheck(SideSoviet, false).Text), "One unit must be placed in Volkhov");
  PlaceUnit(SideSoviet, 2, UnitInfantry, 2, VolkhovHex);
  EXPECT_EQ(Text(VerifyDeploymentCheck(SideSoviet, false).Text), "Other side not yet completed");
  // Only the flag for the other side's completion differs from the call before, and it alone turns
  // the refusal into a pass.
  EXPECT_EQ(Text(VerifyDeploymentCheck(SideSoviet, true).Text), "");
  // The first deployer never waits for the other side.
  EXPECT_EQ(Text(VerifyDeploymentCheck(SideGerman, false).Text), "One unit must be placed in Volkhov");
}

TEST_F(DeployChecks, CampaignChecksItsAreasOnly) {
  Campaign = 1;
  SetCampaignAreas();
  // Occupies the Baltic's three cells, with the row serving as unit number too. The other Soviet
  // areas stay empty.
  for (std::int16_t r = 5; r <= 7; ++r) PlaceUnit(SideSoviet, r, UnitInfantry, 2, H(7, r));
  SizesToAdjust[UnitArmor] = 3;  // strengths do not change in the campaign: never asked
  // Columns first, then rows: Kiev's (3,11) is the first empty one.
  EXPECT_EQ(VerifyDeploymentCheck(SideSoviet, false).Hex, H(3, 11));
  EXPECT_EQ(Text(VerifyDeploymentCheck(SideGerman, false).Text), "Not all front line hexes occupied");
}

TEST_F(DeployChecks, CourlandNeedsEightGermanUnits) {
  ScenYear = 1944;
  ScenSeason = SeasonWinter;
  int id = 1;
  // Three units go on a hex, in order: 1 to 3 on the first, 4 to 6 on the second, 7 on the third.
  // That leaves id at 8 for the unit that completes the number below.
  for (const THexPos& h : CourlandHexes)
    for (int i = 0; i < 3 && id <= 7; ++i) PlaceUnit(SideGerman, id++, UnitInfantry, 2, h).Status = StatusOnMap;
  EXPECT_EQ(Text(VerifyDeploymentCheck(SideGerman, true).Text), "Must have 8 units in Courland");
  PlaceUnit(SideGerman, id, UnitInfantry, 2, CourlandHexes[2]).Status = StatusOnMap;
  EXPECT_EQ(Text(VerifyDeploymentCheck(SideGerman, true).Text), "");
}

// Category and class are separate numberings: an HQ is category 4 but class 1. The satellite flag
// outweighs the type, turning armor from 2 and 3 into 3 and 0.
TEST_F(DeployChecks, CategoriesAndClasses) {
  struct Row {
    std::uint16_t Type, Flags;
    int Category, Class;
  } rows[] = {{UnitInfantry, 0, 1, 2}, {UnitArmor, 0, 2, 3}, {UnitMech, 0, 3, 4},
              {UnitHQ, 0, 4, 1},       {UnitArmor, UnitFlagSatellite, 3, 0}, {UnitShock, 0, 3, 6}};
  for (const Row& r : rows) {
    TUnitRec u;
    u.Type = r.Type;
    u.Flags = r.Flags;
    EXPECT_EQ(GetUnitCategory(&u), r.Category) << r.Type;
    EXPECT_EQ(UnitClassOf(&u), r.Class) << r.Type;
  }
}

}  // namespace
