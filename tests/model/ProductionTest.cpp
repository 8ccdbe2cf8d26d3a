// Production points, prices, and victory points with the level of the result.

#include <gtest/gtest.h>

#include "model/ModelState.h"
#include "model/Production.h"
#include "model/Victory.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

// Checks production, prices and victory points by setting up just the hexes, zones and season that
// a rule depends on, then comparing the result with the base production plus or minus the expected
// change. Everything lives in global model state, so the setup rebuilds the board and clears the
// holders of the exit zones before each test. Effects within one test add up, because later steps
// keep what earlier ones set. The victory fixture extends this one: it steers each side's
// production to a wanted total and checks how the totals become a winner and a level.
class ProductionTest : public testing::Test {
 protected:
  void SetUp() override {
    BuildOpenMap();
    MarkExitBoxes();
    // With -1 no side holds a zone, so zones pay nothing until a test names a holder. The
    // exception is the Soviet income from the southern zones, which is lost only when Germany
    // holds one of them.
    for (int z = 1; z <= ExitZoneCount; ++z) ExitZones[z].Holder = -1;
    SeasonYear = 1942;
    Season = SeasonSummer;
  }
  // Assigns the supply flag instead of adding to it, so earlier flags of this side are dropped.
  // The other side's entry is left alone, so after a change of hands it may still be marked as
  // supplied.
  void HoldAndSupply(const THexPos& p, int side) {
    At(p).Control = static_cast<std::int16_t>(side);
    SupplyMap[p.Col][p.Row][side] = SupplyRail;
  }
  // The city's number is written into the hex that the city table names, so that the hex record
  // and the table agree.
  void PlaceCity(int city) {
    const THexPos p = CityTable[city].Hex;
    At(p).City = static_cast<std::uint16_t>(city);
  }
  RecordingHost host;
};

// The base depends on the side, the year and the season, all read from globals. The German base
// peaks at 60 in 1943 and then falls, while the Soviet one climbs from 0 and stays at 20.
TEST_F(ProductionTest, BaseProductionBySeason) {
  struct Case {
    std::int16_t Year;
    std::uint32_t Season;
    int Soviet, German;
  } cases[] = {{1941, SeasonSummer, 0, 40}, {1941, SeasonWinter, 6, 40},  {1942, SeasonSummer, 12, 50},
               {1942, SeasonWinter, 20, 50}, {1943, SeasonWinter, 20, 60}, {1944, SeasonSummer, 20, 50},
               {1944, SeasonWinter, 20, 40}};
  for (const auto& c : cases) {
    SeasonYear = c.Year;
    Season = c.Season;
    EXPECT_EQ(GetBaseProd(SideSoviet), c.Soviet) << c.Year;
    EXPECT_EQ(GetBaseProd(SideGerman), c.German) << c.Year;
  }
}

TEST_F(ProductionTest, CitiesAndResourcesHeldAndSupplied) {
  // Zone 12 held by nobody: the Soviet side has its 10 from the southern zones.
  const int base = GetBaseProd(SideSoviet) + 10;
  PlaceCity(CityMoscow);
  const THexPos moscow = CityTable[CityMoscow].Hex;
  At(moscow).Control = SideSoviet;
  // Control alone earns nothing. The city's 10 points appear once its hex is on the supply net as
  // well, and the steps below show that supply by sea serves as well as rail.
  EXPECT_EQ(CalcProduction(SideSoviet), base);  // held but off the net
  HoldAndSupply(moscow, SideSoviet);
  EXPECT_EQ(CalcProduction(SideSoviet), base + 10);
  SupplyMap[moscow.Col][moscow.Row][SideSoviet] = SupplySea;
  EXPECT_EQ(CalcProduction(SideSoviet), base + 10);

  const THexPos ploesti = Resources[ResourcePloesti].Hex;
  // A resource of value 4 brings Germany 8; the expected sum relies on that doubling.
  At(ploesti).Resource = 4;
  HoldAndSupply(ploesti, SideGerman);
  EXPECT_EQ(CalcProduction(SideGerman), GetBaseProd(SideGerman) + 8);  // resources count twice for Germany
}

TEST_F(ProductionTest, ExitBoxesEarnNothingThemselves) {
  // Archangel stands on the box of zone 21.
  PlaceCity(88);
  const THexPos archangel = CityTable[88].Hex;
  // Checks that the tables still put this city on the box, since the test would prove nothing
  // otherwise. The city is held and supplied, and yet it earns nothing while the zone has no
  // holder.
  ASSERT_EQ(archangel, ExitZones[21].Box);
  HoldAndSupply(archangel, SideGerman);
  EXPECT_EQ(CalcProduction(SideGerman), GetBaseProd(SideGerman));
}

// Baku's resource stands on the box of zone 13: it earns through the zone, not as a resource.
TEST_F(ProductionTest, BakuEarnsThroughItsExitZone) {
  const THexPos baku = Resources[7].Hex;
  ASSERT_EQ(baku, ExitZones[13].Box);
  At(baku).Resource = 10;
  HoldAndSupply(baku, SideGerman);
  ExitZones[13].Holder = SideGerman;
  // The 20 must come once, from the zone. If the resource were also counted, its value of 10 would
  // be doubled and add another 20.
  EXPECT_EQ(CalcProduction(SideGerman), GetBaseProd(SideGerman) + 20);
  // A German holder of zone 13 also takes away the Soviet side's 10 from the southern zones.
  EXPECT_EQ(CalcProduction(SideSoviet), GetBaseProd(SideSoviet));
  ExitZones[13].Holder = SideSoviet;
  HoldAndSupply(baku, SideSoviet);
  // The 10 here is the same southern income the side has when nobody holds the zone, so neither
  // holding it nor the resource adds anything.
  EXPECT_EQ(CalcProduction(SideSoviet), GetBaseProd(SideSoviet) + 10);
  EXPECT_EQ(CalcProduction(SideGerman), GetBaseProd(SideGerman));
}

// The zones are tested in one run, and each step changes the holders left by the one before. The
// expected values are therefore sums of all effects so far.
TEST_F(ProductionTest, ExitZoneBonusesAndLosses) {
  const int sovietBase = GetBaseProd(SideSoviet), germanBase = GetBaseProd(SideGerman);
  ExitZones[23].Holder = SideGerman;
  EXPECT_EQ(CalcProduction(SideGerman), germanBase + 2);
  ExitZones[23].Holder = -1;

  // The two northern bonuses both follow zone 21's rail-entry hex; zone 22's own hex counts for nothing.
  const THexPos inner21 = ExitZones[21].Inner, inner22 = ExitZones[22].Inner;
  // A full Soviet bonus of 4 is made of two separate 2s. German hold of zone 22 removes one of
  // them and gives Germany nothing; German hold of zone 21 removes the other and moves it to
  // Germany.
  struct Case {
    const char* What;
    int Holder21, Holder22;
    bool Rail21, Rail22;
    int Soviet, German;  // above the base and the southern zones
  } cases[] = {
      {"zone 21 on the net: Finnish and Arctic fronts", -1, -1, true, false, 4, 0},
      {"only zone 22's hex on the net", -1, -1, false, true, 0, 0},
      {"both hexes on the net", -1, -1, true, true, 4, 0},
      {"zone 22 German: Arctic front only", -1, SideGerman, true, false, 2, 0},
      {"zone 22 Soviet-held, zone 21 on the net", -1, SideSoviet, true, false, 4, 0},
      {"zone 21 German: its 2 go to Germany, the Finnish 2 stay", SideGerman, -1, true, false, 2, 2},
      {"zone 21 and 22 German", SideGerman, SideGerman, true, true, 0, 2},
  };
  for (const Case& c : cases) {
    ExitZones[21].Holder = static_cast<std::int16_t>(c.Holder21);
    ExitZones[22].Holder = static_cast<std::int16_t>(c.Holder22);
    // Both hexes are set in every round, also to 0, so no flag from an earlier case carries over.
    SupplyMap[inner21.Col][inner21.Row][SideSoviet] = c.Rail21 ? SupplyRail : 0;
    SupplyMap[inner22.Col][inner22.Row][SideSoviet] = c.Rail22 ? SupplyRail : 0;
    EXPECT_EQ(CalcProduction(SideSoviet), sovietBase + 10 + c.Soviet) << c.What;
    EXPECT_EQ(CalcProduction(SideGerman), germanBase + c.German) << c.What;
  }
  ExitZones[22].Holder = SideGerman;
  ExitZones[21].Holder = SideGerman;
  EXPECT_EQ(CalcProduction(SideGerman), germanBase + 2);

  for (int z = 15; z <= 17; ++z) ExitZones[z].Holder = SideGerman;
  // Three lost zones cost 2 each. Zones 21 and 22 are still German, so no northern bonus is left
  // in this sum.
  EXPECT_EQ(CalcProduction(SideSoviet), sovietBase + 10 - 6);
  ExitZones[12].Holder = SideGerman;
  EXPECT_EQ(CalcProduction(SideSoviet), sovietBase - 6);
  // Zone 12 works both ways: the Soviet side loses its 10 and Germany gains 20, on top of the 2
  // from zone 21.
  EXPECT_EQ(CalcProduction(SideGerman), germanBase + 2 + 20);
  ExitZones[7].Holder = SideSoviet;
  ExitZones[2].Holder = SideSoviet;
  EXPECT_EQ(CalcProduction(SideGerman), germanBase + 2 + 20 - 2 - 6);
}

TEST_F(ProductionTest, ProductionNeverFallsBelowZero) {
  SeasonYear = 1941;
  Season = SeasonSummer;  // Soviet base 0
  for (int z = 15; z <= 20; ++z) ExitZones[z].Holder = SideGerman;
  ExitZones[12].Holder = SideGerman;
  // Zones 15 to 17 alone take 6 from a base of 0, so the sum is negative and has to be raised to
  // 0.
  EXPECT_EQ(CalcProduction(SideSoviet), 0);
  SeasonYear = 1944;
  Season = SeasonWinter;  // German base 40, minus 6 x 5 and 2 x 5
  for (int z = 1; z <= 10; ++z) ExitZones[z].Holder = SideSoviet;
  // Zone 12 must be taken from Germany again, or its 20 points would hide the effect. What is left
  // is 40 - 30 - 10, which is just 0.
  ExitZones[12].Holder = -1;
  EXPECT_EQ(CalcProduction(SideGerman), 0);
}

// The last argument chooses between the price of one step and that of a new unit. The second is
// listed on its own since it is not always double: German infantry costs 4 and 6. German HQs are
// missing because their price depends on the game situation.
TEST_F(ProductionTest, Prices) {
  struct Case {
    int Side;
    std::uint16_t Type, Flags;
    int Step, NewUnit;
  } cases[] = {{0, UnitHQ, 0, 10, 20},          {0, UnitInfantry, 0, 2, 4},     {1, UnitInfantry, 0, 4, 6},
               {1, UnitInfantry, UnitFlagMountain, 5, 8}, {1, UnitInfantry, UnitFlagMountain | UnitFlagSatellite, 4, 8},
               {0, UnitArmor, 0, 4, 8},       {1, UnitArmor, 0, 8, 12},       {0, UnitMech, 0, 3, 6},
               {1, UnitMech, 0, 6, 9},        {1, UnitCavalry, 0, 3, 6},      {0, UnitShock, 0, 3, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(GetProdVal(c.Side, c.Type, c.Flags, false), c.Step) << c.Side << " " << c.Type;
    EXPECT_EQ(GetProdVal(c.Side, c.Type, c.Flags, true), c.NewUnit) << c.Side << " " << c.Type;
  }
  EXPECT_EQ(host.Count("FatalError"), 0);
  // An unknown unit type gives the price 0 and one error report. The check before it makes sure
  // that none of the valid types had caused a report.
  EXPECT_EQ(GetProdVal(SideGerman, 9, 0, false), 0);
  EXPECT_EQ(host.Count("FatalError GetProdVal [0] [0]"), 1);
}

// Two surcharges are tested apart and then together. A new HQ costs 20 with Ploesti held and
// supplied, 30 in the first winter, and 40 when Ploesti is lost as well, so the two add up.
TEST_F(ProductionTest, GermanHQsCostMoreWithoutPloestiAndInTheFirstWinter) {
  const THexPos ploesti = Resources[ResourcePloesti].Hex;
  EXPECT_EQ(GetProdVal(SideGerman, UnitHQ, 0, false), 15);
  HoldAndSupply(ploesti, SideGerman);
  EXPECT_EQ(GetProdVal(SideGerman, UnitHQ, 0, false), 10);
  EXPECT_EQ(GetProdVal(SideGerman, UnitHQ, 0, true), 20);
  SeasonYear = 1941;
  Season = SeasonWinter;
  EXPECT_EQ(GetProdVal(SideGerman, UnitHQ, 0, false), 15);
  EXPECT_EQ(GetProdVal(SideGerman, UnitHQ, 0, true), 30);
  At(ploesti).Control = SideSoviet;
  EXPECT_EQ(GetProdVal(SideGerman, UnitHQ, 0, true), 40);
}

// The second argument decides, not the Steps in the record: the same infantry record gives 4 for
// one step and 2 for two. An HQ counts as new only at 0 steps, where its price goes from 10 to 20.
TEST_F(ProductionTest, OneStepUnitsArePricedAsNewExceptHQs) {
  TUnitRec& inf = MakeUnit(SideSoviet, 1, UnitInfantry, 1);
  TUnitRec& hq = MakeUnit(SideSoviet, 70, UnitHQ, 1);
  EXPECT_EQ(GetUnitProdVal(&inf, 1), 4);
  EXPECT_EQ(GetUnitProdVal(&inf, 2), 2);
  EXPECT_EQ(GetUnitProdVal(&hq, 1), 10);
  EXPECT_EQ(GetUnitProdVal(&hq, 0), 20);
}

class VictoryTest : public ProductionTest {
 protected:
  // Only unit numbers up to 10 count, with HQs at 9 and 10, so tests that use other numbers must
  // widen these ranges. Solitaire play is chosen because nobody's HQ points are hidden there.
  void SetUp() override {
    ProductionTest::SetUp();
    SideInfo[0].UnitCount = SideInfo[1].UnitCount = 10;
    SideInfo[0].FirstHQ = SideInfo[1].FirstHQ = 9;
    SideInfo[0].LastHQ = SideInfo[1].LastHQ = 10;
    PlayMode = ModeSolitaire;
  }
  // Production points that make each side's total what the test wants (summer 1942, handicap -30).
  void Totals(int soviet, int german) {
    SeasonYear = 1942;
    Season = SeasonSummer;
    ExitZones[12].Holder = SideGerman;  // no Soviet 10, German + 20
    ProdBoost(SideSoviet, soviet - GetBaseProd(SideSoviet));
    ProdBoost(SideGerman, german + 30 - 20 - GetBaseProd(SideGerman));
  }
  void ProdBoost(int side, int points) {
    const THexPos p = H(10 + side, 10);
    At(p).City = 0;
    // Germany earns a resource twice, so half the points are stored: 10 become a resource of 5.
    // Halving drops a remainder, so German totals in the tests have to be even. Each side has its
    // own hex, and a new call replaces the old value.
    At(p).Resource = static_cast<std::int16_t>(side == SideGerman ? points / 2 : points);
    HoldAndSupply(p, side);
  }
};

// The rows sit on both sides of the limits: a margin of 4 is still a draw and 6 is marginal, 24 is
// major and 26 decisive. In a draw the winner is still set to Germany, even at equal totals.
TEST_F(VictoryTest, LevelsByMargin) {
  struct Case {
    int Soviet, German;
    int Winner, Level;
  } cases[] = {{50, 50, SideGerman, VictoryDraw},     {50, 60, SideGerman, VictoryMarginal},
               {60, 50, SideSoviet, VictoryMarginal}, {80, 54, SideSoviet, VictoryDecisive},
               {80, 56, SideSoviet, VictoryMajor},    {50, 54, SideGerman, VictoryDraw},
               {50, 56, SideGerman, VictoryMarginal}};
  for (const auto& c : cases) {
    Totals(c.Soviet, c.German);
    VictoryStandings v;
    CalcVictory(&v);
    EXPECT_EQ(v.Total[SideSoviet], c.Soviet);
    EXPECT_EQ(v.Total[SideGerman], c.German);
    EXPECT_EQ(VictoryWinner, c.Winner) << c.Soviet << ":" << c.German;
    EXPECT_EQ(VictoryLevel, c.Level) << c.Soviet << ":" << c.German;
    EXPECT_EQ(v.Margin, std::abs(c.Soviet - c.German));
  }
}

// An HQ is worth 2 points for each step, so 3 steps give 6 and 2 give 4. The German 4 is listed in
// HQs from the start but stays out of the total that the local Soviet player sees.
TEST_F(VictoryTest, TheOpponentsHQPointsStayHiddenUntilTheEnd) {
  PlayMode = ModeInteractive;
  LocalSide = SideSoviet;
  TUnitRec& shq = PlaceUnit(SideSoviet, 9, UnitHQ, 3, H(5, 5));
  PlaceUnit(SideGerman, 9, UnitHQ, 2, H(6, 6));
  (void)shq;
  VictoryStandings v;
  CalcVictory(&v);
  EXPECT_EQ(v.HQs[SideSoviet], 6);
  EXPECT_EQ(v.HQs[SideGerman], 4);
  const int hiddenGerman = v.Total[SideGerman];
  const int sovietTotal = v.Total[SideSoviet];
  EXPECT_EQ(sovietTotal, v.Prod[SideSoviet] + 6);
  // Final is an input that the caller sets and the calculation must keep. The second run uses the
  // same standings, so the German total may rise by the HQ points only and not add to the old sum.
  v.Final = true;
  CalcVictory(&v);
  EXPECT_TRUE(v.Final);
  EXPECT_EQ(v.Total[SideGerman], hiddenGerman + v.HQs[SideGerman]);
}

// Each kind of loss is placed so that it shows up in one field. An eliminated unit costs Germany 2
// and the Soviet side 1, while the eliminated HQ appears as -4 under HQs.
TEST_F(VictoryTest, LossesUnsuppliedUnbuiltAndRestricted) {
  MakeUnit(SideGerman, 1, UnitInfantry, 2).Status = StatusEliminated;
  MakeUnit(SideSoviet, 1, UnitInfantry, 2).Status = StatusEliminated;
  MakeUnit(SideSoviet, 9, UnitHQ, 2).Status = StatusEliminated;  // counts in HQs, not Elim
  PlaceUnit(SideSoviet, 2, UnitInfantry, 2, H(5, 5)).Supplied = 0;
  TUnitRec& due = MakeUnit(SideGerman, 2, UnitInfantry, 2);
  due.Arrival = {1942, MonthJun, 2};
  TUnitRec& later = MakeUnit(SideGerman, 3, UnitInfantry, 2);
  later.Arrival = {1942, MonthJun + 1, 1};
  CurDate = {1942, MonthJun, 1};
  const THexPos odessa = CityTable[CityOdessa].Hex;
  // Soviet control of Odessa is what costs Germany a point for the satellite unit placed below.
  At(odessa).Control = SideSoviet;
  PlaceUnit(SideGerman, 38, UnitInfantry, 2, H(3, 20), UnitFlagSatellite);
  // The unit just placed has number 38, beyond the 10 that the setup counts, so the range must
  // grow or it would be ignored.
  SideInfo[1].UnitCount = 40;
  VictoryStandings v;
  CalcVictory(&v);
  EXPECT_EQ(v.Elim[SideGerman], -2);
  EXPECT_EQ(v.Elim[SideSoviet], -1);
  EXPECT_EQ(v.HQs[SideSoviet], -4);
  EXPECT_EQ(v.Unsup[SideSoviet], -1);
  EXPECT_EQ(v.Unbuilt[SideGerman], -2);
  EXPECT_EQ(v.Rest[SideGerman], -1);
  EXPECT_EQ(v.Handicap, -30);
  EXPECT_EQ(v.Total[SideGerman], v.Prod[SideGerman] - 2 - 2 - 1 - 30);
}

// The Soviet side gains one point for each step the German HQs lack to 14. Here they hold 6 + 4 =
// 10, so it gains 4, and Germany itself loses nothing.
TEST_F(VictoryTest, FirstWinterShortfallOfGermanHQs) {
  SeasonYear = 1941;
  Season = SeasonWinter;
  PlaceUnit(SideGerman, 9, UnitHQ, 6, H(5, 5));
  PlaceUnit(SideGerman, 10, UnitHQ, 4, H(6, 5));
  VictoryStandings v;
  CalcVictory(&v);
  EXPECT_EQ(v.W41[SideSoviet], 4);
  EXPECT_EQ(v.W41[SideGerman], 0);
  EXPECT_EQ(v.Total[SideSoviet], v.Prod[SideSoviet] + v.HQs[SideSoviet] + 4);
  // Kept beyond the written rule: stronger than 14 steps is no shortfall, and no Soviet loss either
  // (the shipped German HQs hold 13 steps at most, so only crafted units get here).
  struct Case {
    std::int16_t Steps9, Steps10;
    int W41;
  } cases[] = {{4, 4, 6}, {6, 4, 4}, {10, 4, 0}, {12, 4, 0}, {12, 12, 0}};
  for (const Case& c : cases) {
    Units[SideGerman][9].Steps = c.Steps9;
    Units[SideGerman][10].Steps = c.Steps10;
    CalcVictory(&v);
    EXPECT_EQ(v.W41[SideSoviet], c.W41) << c.Steps9 << "+" << c.Steps10;
  }
}

// One German unit stands for the whole side, and its supply flag and the month decide the outcome.
// Being cut off in December or January gives the Soviet side a major win, but in March the same
// state is a German one.
TEST_F(VictoryTest, Winter1944EndsByDateAndSupply) {
  SeasonYear = 1944;
  Season = SeasonWinter;
  TUnitRec& g = PlaceUnit(SideGerman, 1, UnitInfantry, 2, H(5, 5));
  struct Case {
    std::uint16_t Month;
    bool Supplied;
    int Winner, Level;
    bool NoDecision;
  } cases[] = {{MonthDec, false, SideSoviet, VictoryMajor, false}, {MonthJan, false, SideSoviet, VictoryMajor, false},
               {MonthMar, false, SideGerman, VictoryMajor, false}, {MonthMay, true, SideGerman, VictoryDecisive, false},
               {MonthMar, true, -1, VictoryDraw, true}};
  for (const auto& c : cases) {
    CurDate = {1945, c.Month, 1};
    g.Supplied = c.Supplied;
    VictoryStandings v;
    CalcVictory(&v);
    EXPECT_TRUE(v.Winter1944);
    EXPECT_EQ(VictoryLevel, c.Level) << c.Month;
    // A winner of -1 marks the row without a decision, where only the level and the NoDecision
    // flag are checked.
    if (c.Winner >= 0) {
      EXPECT_EQ(VictoryWinner, c.Winner) << c.Month;
    }
    EXPECT_EQ(v.NoDecision, c.NoDecision) << c.Month;
  }
}

}  // namespace
