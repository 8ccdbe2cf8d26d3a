// The production rules without a window: entry capacities, who may be augmented at what price, and
// the refusals of an entry hex, the first listed winning.

#include <gtest/gtest.h>

#include <string>

#include "model/MapTables.h"
#include "model/Production.h"
#include "phases/ProdChecks.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

// The checks return null when they refuse nothing; turning that into an empty string lets one
// comparison cover both outcomes.
std::string Text(const char* t) { return t ? t : ""; }

class ProdChecks : public testing::Test {
 protected:
  void SetUp() override {
    BuildOpenMap();
    // With -1 neither side owns or holds a zone, so exit boxes add no capacity unless a test gives
    // a zone to a side.
    for (int z = 1; z <= ExitZoneCount; ++z) ExitZones[z].Owner = ExitZones[z].Holder = -1;
  }
  void Rail(const THexPos& h, int side) { SupplyMap[h.Col][h.Row][side] |= SupplyRail; }
  RecordingHost host;
  // ComputeEntryCaps fills this array, indexed by column and row; EntryHexRefusals writes it by
  // hand to test the refusals alone.
  TEntryCaps caps = {};
};

TEST_F(ProdChecks, EntryCapacitiesOfTheSovietSide) {
  SetControlAll(SideSoviet);
  struct Row {
    int City;
    bool Rail;
    int Cap;
  } rows[] = {{CityLeningrad, true, 3}, {CityMoscow, true, 4}, {24 /* Kharkov, major */, true, 2},
              {23 /* Poltava, town */, true, 1}, {32 /* Varna, minor */, true, 0}, {CityMinsk, false, 0},
              {34 /* Kishinev */, true, 1}, {11 /* Bucharest */, true, 0}};
  for (const Row& r : rows) {
    const THexPos h = CityHex(r.City);
    // Minsk is left off the net and must come out at 0, although its side controls it.
    if (r.Rail) Rail(h, SideSoviet);
  }
  // Kishinev and Bucharest are both on the net and both given to Romania, yet 1 and 0 are
  // expected: the country alone does not decide for the Soviet side.
  At(CityHex(34)).Country = CountryRomania;  // home ground all the same
  At(CityHex(11)).Country = CountryRomania;
  // An enemy-held city and a city in a battle take nobody.
  const THexPos stalino = CityHex(25), rostov = CityHex(29);
  // Both cities get rail first, so that enemy control in the one and the battle in the other are
  // what brings their capacity to 0.
  Rail(stalino, SideSoviet);
  Rail(rostov, SideSoviet);
  At(stalino).Control = SideGerman;
  At(rostov).Battle = 1;

  ComputeEntryCaps(SideSoviet, caps);
  for (const Row& r : rows) {
    const THexPos h = CityTable[r.City].Hex;
    EXPECT_EQ(caps[h.Col][h.Row], r.Cap) << CityTable[r.City].Name;
  }
  EXPECT_EQ(caps[stalino.Col][stalino.Row], 0);
  EXPECT_EQ(caps[rostov.Col][rostov.Row], 0);
  // An open hex without a city takes nobody, even under friendly control.
  EXPECT_EQ(caps[5][5], 0);
}

TEST_F(ProdChecks, GermanUnitsEnterOnlyOutsideTheUSSR) {
  SetControlAll(SideGerman);
  const THexPos warsaw = CityHex(CityWarsaw), kiev = CityHex(41);
  // Both cities are German-controlled and on the German net. Warsaw's country is set here, while
  // Kiev keeps the one the open map gave it and must stay at 0.
  At(warsaw).Country = CountryPoland;
  Rail(warsaw, SideGerman);
  Rail(kiev, SideGerman);
  ComputeEntryCaps(SideGerman, caps);
  EXPECT_EQ(caps[warsaw.Col][warsaw.Row], 2);
  EXPECT_EQ(caps[kiev.Col][kiev.Row], 0);
}

// Zone 12's box (15,26) and rail-entry hex (15,25): the box takes one when the side owns the zone; the
// entry hex one more when it also holds it, the box is free of the enemy and the hex is on its net.
TEST_F(ProdChecks, ExitZonesAndTheirRailEntryHexes) {
  SetControlAll(SideSoviet);
  const TExitZoneRec& z = ExitZones[12];
  struct Row {
    const char* Name;
    int Owner, Holder;
    bool EnemyInBox, Rail;
    int City;
    int Box, Inner;
  } rows[] = {
      {"OwnedAndHeld", 0, 0, false, true, 0, 1, 1},
      {"OwnedNotHeld", 0, 1, false, true, 0, 1, 0},
      {"EnemyInTheBox", 0, 0, true, true, 0, 1, 0},
      {"OffTheNet", 0, 0, false, false, 0, 1, 0},
      {"NotOwned", 1, 0, false, true, 0, 0, 0},
      // A town at the rail-entry hex stays at 1; a major city keeps its 2.
      {"TownAtTheEntry", 0, 0, false, true, 23, 1, 1},
      {"MajorCityAtTheEntry", 0, 0, false, true, 24, 1, 2},
  };
  for (const Row& r : rows) {
    // The board is built anew for each row; otherwise the German unit, the rail or the city of an
    // earlier row would still be there and change the result.
    BuildOpenMap();
    SetControlAll(SideSoviet);
    for (int i = 1; i <= ExitZoneCount; ++i) ExitZones[i].Owner = ExitZones[i].Holder = -1;
    SetTerrain(z.Box, TerrainExitBox);
    ExitZones[12].Owner = static_cast<std::int16_t>(r.Owner);
    ExitZones[12].Holder = static_cast<std::int16_t>(r.Holder);
    if (r.EnemyInBox) PlaceUnit(SideGerman, 1, UnitInfantry, 2, z.Box);
    if (r.Rail) Rail(z.Inner, SideSoviet);
    // The entry hex takes the larger of the city's capacity and the zone's 1, not their sum: a
    // town with 1 stays at 1 and a major city with 2 stays at 2.
    At(z.Inner).City = static_cast<std::uint16_t>(r.City);
    ComputeEntryCaps(SideSoviet, caps);
    EXPECT_EQ(caps[z.Box.Col][z.Box.Row], r.Box) << r.Name;
    EXPECT_EQ(caps[z.Inner.Col][z.Inner.Row], r.Inner) << r.Name;
  }
}

struct AugmentCase {
  const char* Name;
  // Changes a unit that passes all checks, and the count of elite steps already taken, so that the
  // refusal in the next field is due.
  void (*Arrange)(TUnitRec& u, int& eliteSteps);
  const char* Refusal;
};

// Several rows break two rules at once to fix the order of the checks: an enemy unit that is also
// engaged is refused for its side, an engaged one at full strength for the battle, and one without
// supply at full strength for the supply.
const AugmentCase kAugmentCases[] = {
    {"Passes", [](TUnitRec&, int&) {}, ""},
    {"EnemyUnit", [](TUnitRec& u, int&) { u.Side = SideGerman; u.Engaged = 1; }, "Must be a friendly unit"},
    {"Engaged", [](TUnitRec& u, int&) { u.Engaged = 1; u.Steps = u.MaxSteps; }, "Can't augment in a battle hex"},
    {"EngagedInABoxMay",
     [](TUnitRec& u, int&) {
       // The unit already stands at (10,10), so it is taken off that hex before AUHex enters it in
       // the box. Engaged is set last, once it stands there.
       RUFHex(&u);
       SetTerrain(ExitZones[12].Box, TerrainExitBox);
       ExitZones[12].Owner = SideSoviet;
       ASSERT_TRUE(AUHex(&u, ExitZones[12].Box));
       u.Engaged = 1;
     },
     ""},
    {"NoSupply", [](TUnitRec& u, int&) { for (auto& c : SupplyMap) for (auto& r : c) r[0] = 0; u.Steps = u.MaxSteps; },
     "Must have a supply line"},
    {"FullStrength", [](TUnitRec& u, int&) { u.Steps = u.MaxSteps; }, "Unit already at full strength"},
    {"SecondEliteStep", [](TUnitRec& u, int& e) { u.Flags = UnitFlagElite; e = 1; },
     "Only one SS step per month allowed"},
    {"FirstEliteStep", [](TUnitRec& u, int&) { u.Flags = UnitFlagElite; }, ""},
};

class Augment : public ProdChecks, public testing::WithParamInterface<AugmentCase> {};

TEST_P(Augment, FirstRefusalWins) {
  SetControlAll(SideSoviet);
  const THexPos h = H(10, 10);
  // Rail flags on the hex and its neighbours give the unit its supply line; the NoSupply row wipes
  // the Soviet flags from the whole map to break it.
  for (int c = 9; c <= 11; ++c)
    for (int r = 9; r <= 11; ++r) Rail(H(c, r), SideSoviet);
  TUnitRec& u = PlaceUnit(SideSoviet, 3, UnitInfantry, 4, h);
  // Two steps of four leave room to augment, so the unchanged unit passes and a row has to raise
  // Steps to get the full-strength refusal.
  u.Steps = 2;
  int elite = 0;
  GetParam().Arrange(u, elite);
  EXPECT_EQ(Text(AugmentCheck(&u, SideSoviet, elite)), GetParam().Refusal);
}

INSTANTIATE_TEST_SUITE_P(Rules, Augment, testing::ValuesIn(kAugmentCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ProdChecks, AStepInAnExitBoxBattleCostsTwice) {
  SetTerrain(ExitZones[12].Box, TerrainExitBox);
  TUnitRec& u = PlaceUnit(SideSoviet, 3, UnitInfantry, 4, ExitZones[12].Box);
  // The plain price of one step is the base: an unengaged unit in the box pays it once, and the
  // same unit pays double as soon as it is engaged.
  const int step = GetProdVal(SideSoviet, UnitInfantry, 0, false);
  EXPECT_EQ(AugmentCost(&u), step);
  u.Engaged = 1;
  EXPECT_EQ(AugmentCost(&u), 2 * step);
}

TEST_F(ProdChecks, EntryHexRefusals) {
  SetControlAll(SideGerman);
  const THexPos h = H(6, 6), mountain = H(7, 7);
  caps[h.Col][h.Row] = 1;
  // The mountain hex has capacity left, so the two units placed there below are what makes it
  // refuse, with the stacking text and not as an invalid entry hex.
  caps[mountain.Col][mountain.Row] = 2;
  SetTerrain(mountain, TerrainMountain);
  PlaceUnit(SideGerman, 1, UnitInfantry, 2, mountain);
  PlaceUnit(SideGerman, 2, UnitInfantry, 2, mountain);
  TUnitRec& u = MakeUnit(SideGerman, 3, UnitInfantry, 1);
  TUnitRec& hungarian = MakeUnit(SideGerman, 48, UnitInfantry, 1, UnitFlagSatellite);
  // The restricted unit is tried on a hex without capacity and on one with it: the first gives the
  // invalid-hex text, which shows that capacity is checked before the satellite rule.
  hungarian.SatRestricted = 1;
  struct Row {
    const TUnitRec* Unit;
    THexPos Hex;
    const char* Refusal;
  } rows[] = {{&u, h, ""},
              {&u, H(6, 7), "Invalid entry hex"},
              {&u, H(0, 7), "Invalid entry hex"},
              {&hungarian, H(6, 7), "Invalid entry hex"},
              {&hungarian, h, "Satellite restriction"},
              {&u, mountain, "Stacking exceeded"}};
  for (const Row& r : rows)
    EXPECT_EQ(Text(EntryHexCheck(caps, r.Unit, r.Hex)), r.Refusal) << r.Hex.Col << "," << r.Hex.Row;
}

}  // namespace
