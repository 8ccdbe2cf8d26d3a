// The die, fire classes, defence values, the best and worst unit of a hex, and elimination.

#include <gtest/gtest.h>

#include <cstdlib>

#include "model/Dice.h"
#include "model/FireValues.h"
#include "model/ModelState.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

// The host is a member, so it exists before SetUp lays the open map and lasts until the test
// object goes. Each test gets a new fixture object and a freshly built map, and places its own
// units on it.
class FireValuesTest : public testing::Test {
 protected:
  void SetUp() override { BuildOpenMap(); }
  RecordingHost host;
};

TEST_F(FireValuesTest, DieIsTheGeneratorModuloSixAndIsTallied) {
  // The generator is seeded twice with the same number: the first run yields the expected faces,
  // the second is the one RollDie draws from. This holds only while RollDie takes one number for a
  // roll and nothing else calls rand in between.
  std::srand(5);
  int want[20];
  for (int& w : want) w = std::rand() % 6 + 1;
  std::srand(5);
  // Seven entries let a face from 1 to 6 serve as the index without a shift.
  int tally[7] = {};
  for (int w : want) {
    EXPECT_EQ(RollDie(), w);
    ++tally[w];
  }
  for (int f = 1; f <= 6; ++f) EXPECT_EQ(DieTally[f], tally[f]) << f;
  // Entry 0 has to stay empty: a roll made without the + 1 would be counted here.
  EXPECT_EQ(DieTally[0], 0);
}

// One row of the table below: the unit, its hex, the date and weather, then the two expected
// values. The sides are plain numbers, 0 for Soviet and 1 for German.
struct FireCase {
  const char* Name;
  int Side;
  std::uint16_t Type;
  std::uint16_t Flags;
  int City;            // 0: a plain hex at (10,10)
  int CityHolder;      // control of the hex
  std::uint16_t Terrain;
  std::uint32_t Weather;
  std::int16_t Year;
  std::uint32_t Season;
  int Attack, Defence;
};

class FireClasses : public FireValuesTest, public testing::WithParamInterface<FireCase> {};

TEST_P(FireClasses, AttackAndDefence) {
  const auto& c = GetParam();
  const THexPos hex = c.City ? CityHex(c.City) : H(10, 10);
  // The fire functions take nothing but the unit, so terrain, control, weather and date have to be
  // in the global state before they are asked.
  SetTerrain(hex, c.Terrain);
  At(hex).Control = static_cast<std::int16_t>(c.CityHolder);
  Weather = c.Weather;
  SeasonYear = c.Year;
  Season = c.Season;
  TUnitRec& u = PlaceUnit(c.Side, 1, c.Type, 4, hex, c.Flags);
  EXPECT_EQ(GetAttackFirepower(&u), c.Attack);
  EXPECT_EQ(GetDefenseFirepower(&u), c.Defence);
}

constexpr auto Dry = WeatherDry;
constexpr auto Summer = SeasonSummer;
constexpr auto Winter = SeasonWinter;
constexpr std::uint16_t Clear = TerrainClear;

// Many rows come in pairs that differ in one thing. The siege flag alone lifts infantry in Soviet
// Sevastopol from attack 1 to 3; marsh takes elite armor from attack 3 to 1 but leaves its defence
// at 3. The German defender there gets 1, while the last row's Soviet unit gets 3 in the same
// fortress, because its own side holds it. The lambda turns Name into the test's name, so names
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    FireValues, FireClasses,
    testing::Values(
        FireCase{"HQNeverFires", 1, UnitHQ, UnitFlagElite, 3, 1, Clear, Dry, 1942, Summer, 0, 0},
        FireCase{"SiegeInSovietSevastopol", 1, UnitInfantry, UnitFlagSiege, 14, 0, Clear, Dry, 1942, Summer, 3, 1},
        FireCase{"NoSiegeInSovietSevastopol", 1, UnitInfantry, 0, 14, 0, Clear, Dry, 1942, Summer, 1, 1},
        FireCase{"EliteArmorInMarsh", 1, UnitArmor, UnitFlagElite, 0, 1, TerrainMarsh, Dry, 1942, Summer, 1, 3},
        FireCase{"EliteArmorInTheOpen", 1, UnitArmor, UnitFlagElite, 0, 1, Clear, Dry, 1942, Summer, 3, 3},
        FireCase{"GermanArmorSnow1941", 1, UnitArmor, UnitFlagElite, 0, 1, Clear, WeatherSnow, 1941, Winter, 1, 3},
        FireCase{"GermanArmorSnow1942", 1, UnitArmor, 0, 0, 1, Clear, WeatherSnow, 1942, Winter, 2, 2},
        FireCase{"MountainTroops", 1, UnitInfantry, UnitFlagMountain, 0, 1, TerrainMountain, Dry, 1942, Summer, 2, 2},
        FireCase{"EliteMechInTheOpen", 1, UnitMech, UnitFlagElite, 0, 1, Clear, Dry, 1942, Summer, 2, 3},
        // In a major city only elite armor defends with triple fire.
        FireCase{"EliteMechInMoscow", 0, UnitMech, UnitFlagElite, 31, 0, Clear, Dry, 1942, Summer, 2, 2},
        FireCase{"EliteArmorInMoscow", 0, UnitArmor, UnitFlagElite, 31, 0, Clear, Dry, 1942, Summer, 3, 3},
        FireCase{"ArmorInMoscow", 0, UnitArmor, 0, 31, 0, Clear, Dry, 1942, Summer, 2, 2},
        FireCase{"InfantryInMoscow", 0, UnitInfantry, 0, 31, 0, Clear, Dry, 1942, Summer, 1, 2},
        FireCase{"ShockInTheOpen", 0, UnitShock, 0, 0, 0, Clear, Dry, 1942, Summer, 2, 2},
        FireCase{"CavalryInTheOpen", 0, UnitCavalry, 0, 0, 0, Clear, Dry, 1942, Summer, 1, 1},
        FireCase{"BestUnitOfHeldFortress", 0, UnitInfantry, 0, 14, 0, Clear, Dry, 1942, Summer, 1, 3}),
    [](const auto& info) { return std::string(info.param.Name); });

// In a fortress its holder's strongest unit defends with triple fire; the others as elsewhere.
TEST_F(FireValuesTest, FortressDefenceGoesToTheStrongestUnit) {
  // The two fortresses differ in one point that matters here: Leningrad is also a major city, so
  // its other defenders fall back to 2 and those in Sevastopol to 1.
  const THexPos leningrad = CityTable[CityLeningrad].Hex, sevastopol = CityTable[CitySevastopol].Hex;
  At(leningrad).City = CityLeningrad;
  At(sevastopol).City = CitySevastopol;
  At(leningrad).Control = At(sevastopol).Control = SideSoviet;
  TUnitRec& a = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, sevastopol);
  TUnitRec& b = PlaceUnit(SideSoviet, 2, UnitInfantry, 3, sevastopol);
  TUnitRec& c = PlaceUnit(SideSoviet, 3, UnitInfantry, 3, sevastopol);
  // Units b and c tie with 3 steps, and b wins because it was placed first. The order of the
  // PlaceUnit calls is therefore part of the test.
  EXPECT_EQ(GetDefenseFirepower(&b), 3);
  EXPECT_EQ(GetDefenseFirepower(&a), 1);  // Sevastopol is no major city
  EXPECT_EQ(GetDefenseFirepower(&c), 1);
  TUnitRec& d = PlaceUnit(SideSoviet, 4, UnitInfantry, 2, leningrad);
  // Placed second but with 4 steps against 2, e still takes the triple fire: strength comes before
  // order, and order only breaks ties.
  TUnitRec& e = PlaceUnit(SideSoviet, 5, UnitInfantry, 4, leningrad);
  EXPECT_EQ(GetDefenseFirepower(&e), 3);
  EXPECT_EQ(GetDefenseFirepower(&d), 2);  // Leningrad is a major city
}

TEST_F(FireValuesTest, DefenceValueOfTheHex) {
  const THexPos moscow = CityTable[CityMoscow].Hex, sevastopol = CityTable[CitySevastopol].Hex;
  At(moscow).City = CityMoscow;
  At(sevastopol).City = CitySevastopol;
  // Sevastopol passes to the Germans, so the two units that share the hex get different values: g,
  // on the holder's side, gets 3 and b gets 1.
  At(sevastopol).Control = SideGerman;
  SetTerrain(H(3, 3), TerrainForest);
  TUnitRec& a = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, moscow);
  TUnitRec& b = PlaceUnit(SideSoviet, 2, UnitInfantry, 2, sevastopol);
  TUnitRec& g = PlaceUnit(SideGerman, 1, UnitInfantry, 2, sevastopol);
  TUnitRec& f = PlaceUnit(SideSoviet, 3, UnitInfantry, 2, H(3, 3));
  TUnitRec& o = PlaceUnit(SideSoviet, 4, UnitInfantry, 2, H(4, 4));
  // This unit is made but never put on a hex, so no terrain, city or holder can raise its value
  // above 1.
  TUnitRec& off = MakeUnit(SideSoviet, 5, UnitInfantry, 2);
  EXPECT_EQ(GetDefenseValue(&a), 2);
  EXPECT_EQ(GetDefenseValue(&b), 1);  // a fortress the enemy holds, no major city, clear
  EXPECT_EQ(GetDefenseValue(&g), 3);
  EXPECT_EQ(GetDefenseValue(&f), 2);
  EXPECT_EQ(GetDefenseValue(&o), 1);
  EXPECT_EQ(GetDefenseValue(&off), 1);
}

// Air fire depends on side, season year and season, so a plain reset is enough and no map is
// built. The Soviet value rises in winter 1942 and summer 1944; the German one falls in the
// winters of 1941, 1943 and 1944, down to 0.
TEST(AirFire, BySideYearAndSeason) {
  ResetModelState();
  struct Case {
    std::int16_t Year;
    std::uint32_t Season;
    int Soviet, German;
  } cases[] = {{1941, SeasonSummer, 1, 3}, {1941, SeasonWinter, 1, 2}, {1942, SeasonSummer, 1, 2},
               {1942, SeasonWinter, 2, 2}, {1943, SeasonSummer, 2, 2}, {1943, SeasonWinter, 2, 1},
               {1944, SeasonSummer, 3, 1}, {1944, SeasonWinter, 3, 0}, {1945, SeasonWinter, 3, 0}};
  for (const auto& c : cases) {
    SeasonYear = c.Year;
    Season = c.Season;
    EXPECT_EQ(GetAirFirepower(SideSoviet), c.Soviet) << c.Year << " " << c.Season;
    EXPECT_EQ(GetAirFirepower(SideGerman), c.German) << c.Year << " " << c.Season;
  }
}

TEST_F(FireValuesTest, BestAndWorstUnitsOfAHex) {
  const THexPos hex = H(6, 6);
  // With no unit there both functions return null, but GetWorstUnit also reports an error, so its
  // callers should know that the side has a unit in the hex.
  EXPECT_EQ(GetBestUnit(SideSoviet, hex), nullptr);
  EXPECT_EQ(GetWorstUnit(SideSoviet, hex), nullptr);
  EXPECT_EQ(host.Count("FatalError GetWorstUnit [0] [0]"), 1);
  PlaceUnit(SideSoviet, 70, UnitHQ, 5, hex);
  TUnitRec& a = PlaceUnit(SideSoviet, 1, UnitArmor, 3, hex);
  TUnitRec& b = PlaceUnit(SideSoviet, 2, UnitInfantry, 3, hex);
  // With 2 steps against 3 this unit is weaker than b, yet b is the expected worst: between two
  // infantry units the number of steps does not decide.
  TUnitRec& c = PlaceUnit(SideSoviet, 3, UnitInfantry, 2, hex);
  EXPECT_EQ(GetBestUnit(SideSoviet, hex), &a);  // the HQ is skipped; first of equals
  EXPECT_EQ(GetWorstUnit(SideSoviet, hex), &b);  // infantry steps are cheapest; first of equals
  (void)c;
}

TEST_F(FireValuesTest, EliminationAndTheCadrePool) {
  // An HQ survives at 0 steps and is gone at -1, while infantry is gone at 0.
  struct Case {
    std::uint16_t Type;
    int Steps;
    bool Eliminated;
  } cases[] = {{UnitInfantry, 0, true}, {UnitInfantry, 1, false}, {UnitHQ, 0, false}, {UnitHQ, -1, true}};
  for (const auto& c : cases) {
    TUnitRec& u = MakeUnit(SideGerman, 1, c.Type, 1);
    u.Steps = static_cast<std::int16_t>(c.Steps);
    EXPECT_EQ(IsUnitEliminated(&u), c.Eliminated) << c.Type << " " << c.Steps;
  }
  TUnitRec& u = PlaceUnit(SideGerman, 38, UnitInfantry, 2, H(3, 3), UnitFlagSatellite | UnitFlagSiege);
  // The fields are set to the opposite of what elimination should leave, so a field it forgets
  // shows up. Supplied runs the other way from the rest: it starts at 0 and must end at 1.
  u.Supplied = 0;
  u.Engaged = u.HQActive = u.HQBlitz = u.AirStrike = 1;
  u.HQValue = 3;
  u.MobState = 1;
  // The unit leaves its stack first, while its Hex still names the place. EliminateUnit sets Hex
  // to 0,0, and after that the stack could not be found from the unit.
  RUFHex(&u);
  EliminateUnit(&u);
  EXPECT_EQ(u.Status, StatusEliminated);
  // The satellite flag belongs to the unit and survives; the siege flag is dropped.
  EXPECT_EQ(u.Flags, UnitFlagSatellite);
  EXPECT_EQ(u.Steps, 0);
  EXPECT_EQ(u.Hex, H(0, 0));
  EXPECT_EQ(u.Supplied, 1);
  EXPECT_EQ(u.SatRestricted, 1);
  EXPECT_EQ(u.Engaged + u.HQActive + u.HQBlitz + u.AirStrike + u.MobState + u.HQValue, 0);
}

}  // namespace
