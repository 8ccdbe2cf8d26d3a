// The combat rules on small positions: the battle table, dice, texts, losses, repulses.

#include <cstring>
#include <string>

#include "model/MapTables.h"
#include "model/Production.h"
#include "phases/CombatChecks.h"
#include "tests/game/phases/support/CombatFixture.h"

namespace mgtest {
namespace {

constexpr THexPos Hex{10, 10};

// One row is a complete setup: the date and weather in force, the two hexsides the Germans
// crossed, and the RepulseOK value InitCI must give for them.
struct RepulseCase {
  const char* what;
  TGameDate date;
  std::uint32_t weather;
  std::uint16_t side1, side2;  // hexside words the two attackers entered by (0: attacker was there before)
  int expectRepulseOK;
};

// The rows show that straight sides allow a repulse in snow and in June 1941, while restricted
// sides lose it in either case. One attacker that came across a clear side, or did not enter this
// turn, is enough to turn the result to 0.
TEST_F(CombatRulesTest, InitCIRepulseRuleByEntrySidesDateAndWeather) {
  const RepulseCase cases[] = {
      {"two new attackers across restricted sides", {1942, 6, 1}, WeatherDry, HexsideRestricted, HexsideRestricted, 1},
      {"one across a clear side", {1942, 6, 1}, WeatherDry, HexsideRestricted, HexsideClear, 0},
      {"restricted in snow", {1942, 6, 1}, WeatherSnow, HexsideRestricted, HexsideRestricted, 0},
      {"restricted in June 1941", {1941, MonthJun, 2}, WeatherDry, HexsideRestricted, HexsideRestricted, 0},
      {"straight sides in snow", {1942, 6, 1}, WeatherSnow, HexsideStraight, HexsideStraight, 1},
      {"straight sides in June 1941", {1941, MonthJun, 1}, WeatherDry, HexsideStraight, HexsideStraight, 1},
      {"straight but one attacker there before", {1942, 6, 1}, WeatherDry, HexsideStraight, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one fixture, so the model is wiped and the map rebuilt before sides, date and
    // weather are set. Otherwise units and hexsides from the row before would leak into this one.
    ResetModelState();
    BuildPlainMap();
    PhasingSide = SideGerman;
    NonPhasingSide = OtherSide = SideSoviet;
    CurDate = c.date;
    Weather = c.weather;
    HexArray[Hex.Col][Hex.Row].HexSide[DirN] = c.side1;
    // A zero in side2 is a marker of the table, not a hexside word, so the map gets a clear side
    // instead.
    HexArray[Hex.Col][Hex.Row].HexSide[DirS] = c.side2 ? c.side2 : HexsideClear;
    Place(SideSoviet, 1, Hex);
    Place(SideGerman, 1, Hex, UnitInfantry, 2, DirN, true);
    // The same zero places the second German with no entry side and not as a new arrival. In the
    // last row one new attacker therefore stands beside one old one, and Required must still be 1.
    Place(SideGerman, 2, Hex, UnitInfantry, 2, c.side2 ? DirS : 0, c.side2 != 0);
    ASSERT_EQ(InitCI(), 1);
    EXPECT_EQ(BattleTbl[1].RepulseOK, c.expectRepulseOK);
    EXPECT_EQ(BattleTbl[1].Required, 1);  // a new attack must be fought
    // InitCI leaves the unit's own flag at 0; from here on the duty to fight is read from Required
    // in the battle table.
    EXPECT_EQ(Units[SideGerman][1].NewBattle, 0);
  }
}

TEST_F(CombatRulesTest, InitCINumbersBattlesNorthToSouthAndHoldsMoreThan25) {
  // 30 battle hexes: more than the 25 the old table held.
  int id = 1;
  // Units are placed from the last row and column back to the first, the reverse of the expected
  // numbering, so a table that merely followed unit ids would fail.
  for (std::int16_t r = 6; r >= 1; --r)
    for (std::int16_t c = 5; c >= 1; --c) {
      Place(SideSoviet, id, {static_cast<std::int16_t>(c * 2), r});
      Place(SideGerman, id, {static_cast<std::int16_t>(c * 2), r});
      ++id;
    }
  ASSERT_EQ(InitCI(), 30);
  // Rows count first, then columns within a row: battle 1 is column 2 of row 1, battle 2 is column
  // 4 of the same row, and battle 30 is column 10 of row 6.
  EXPECT_EQ(BattleTbl[1].Hex, (THexPos{2, 1}));
  EXPECT_EQ(BattleTbl[2].Hex, (THexPos{4, 1}));
  EXPECT_EQ(BattleTbl[30].Hex, (THexPos{10, 6}));
  EXPECT_EQ(host.Count("FatalError"), 0);
  // "Next Battle" reaches the last of them too.
  for (int i = 1; i < 30; ++i) BattleTbl[i].Done = 1;
  EXPECT_EQ(NextOfferableBattle(3), 30);
}

// No attacker is new here, so the duty to fight can come only from the city. Leningrad and
// Sevastopol cause it; Moscow, equally held by the defender, is the counterexample.
TEST_F(CombatRulesTest, FortressHeldByDefenderIsRequired) {
  for (int city : {CityLeningrad, CitySevastopol, CityMoscow}) {
    SCOPED_TRACE(CityTable[city].Name);
    ResetModelState();
    BuildPlainMap();
    PhasingSide = SideGerman;
    NonPhasingSide = OtherSide = SideSoviet;
    const THexPos at = CityTable[city].Hex;
    // The plain map needs both the city number and its controller written into the hex before
    // InitCI reads them.
    HexArray[at.Col][at.Row].City = static_cast<std::uint16_t>(city);
    HexArray[at.Col][at.Row].Control = SideSoviet;
    Place(SideSoviet, 1, at);
    Place(SideGerman, 1, at);  // in the hex before this turn
    ASSERT_EQ(InitCI(), 1);
    EXPECT_EQ(BattleTbl[1].Required, city == CityMoscow ? 0 : 1);
  }
}

TEST_F(CombatRulesTest, NextBattleOffersRequiredOnesFirstThenCyclesFromTheLastOffered) {
  for (int i = 1; i <= 3; ++i) {
    Place(SideSoviet, i, {static_cast<std::int16_t>(i * 3), 5});
    Place(SideGerman, i, {static_cast<std::int16_t>(i * 3), 5});
  }
  InitCI();
  // The Germans were not placed as new arrivals, so the test makes battle 2 the required one by
  // hand.
  BattleTbl[2].Required = 1;
  EXPECT_EQ(NextOfferableBattle(0), 2);
  // A required battle that is not done is offered again even when it was the last one offered; the
  // cycle does not move past it.
  EXPECT_EQ(NextOfferableBattle(2), 2);
  BattleTbl[2].Done = 1;
  EXPECT_EQ(NextOfferableBattle(2), 3);
  // After battle 3 the search wraps round to battle 1, since battle 2 is done.
  EXPECT_EQ(NextOfferableBattle(3), 1);
  BattleTbl[1].Done = BattleTbl[3].Done = 1;
  // Battles are numbered from 1, so 0 is free to mean that nothing is left to offer.
  EXPECT_EQ(NextOfferableBattle(1), 0);
}

struct HitCase {
  int firepower, die, hit, repulse;
};

// In these rows a hit needs die plus firepower of at least 7: firepower 2 hits on 5 and misses on
// 4. A repulse comes on a 2 for firepower 1 or 3, and on a 1 for firepower 2. Firepower 0 gets
// neither.
TEST_F(CombatRulesTest, RollHitByFirepowerAndDie) {
  const HitCase cases[] = {
      {0, 6, 0, 0}, {0, 1, 0, 0}, {1, 6, 1, 0}, {1, 5, 0, 0}, {1, 2, 0, 1}, {1, 3, 0, 0},
      {2, 5, 1, 0}, {2, 4, 0, 0}, {2, 1, 0, 1}, {3, 4, 1, 0}, {3, 3, 0, 0}, {3, 2, 0, 1},
  };
  CombatMode = CombatModeResolve;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "firepower " << c.firepower << " die " << c.die);
    // 0xA8 has its low three bits clear, so the die survives the OR: a 6 is stored as 0xAE, and
    // 0xAE & 7 gives 6 again.
    gCombat.Dice[0] = static_cast<std::uint8_t>(0xA8 | c.die);  // the upper bits are noise
    gCombat.DiceCount = 1;
    gCombat.DiceIndex = 0;
    std::int16_t repulses = 0;
    EXPECT_EQ(RollHit(c.firepower, &repulses), c.hit);
    EXPECT_EQ(repulses, c.repulse);
    // A die is used up even at firepower 0, which keeps later shots in step with the dice rolled
    // beforehand.
    EXPECT_EQ(gCombat.DiceIndex, 1);
  }
}

TEST_F(CombatRulesTest, ResolverRollsItsOwnDiePastThePreRolledOnes) {
  CombatMode = CombatModeResolve;
  gCombat.DiceCount = 2;
  // Index equal to count means the stored dice are used up, so the next shot has to roll a new
  // one.
  gCombat.DiceIndex = 2;
  std::memset(DieTally, 0, sizeof DieTally);
  std::int16_t repulses = 0;
  RollHit(1, &repulses);
  EXPECT_EQ(gCombat.DiceIndex, 2);  // never past the dice it has
  int rolled = 0;
  for (int f = 1; f <= 6; ++f) rolled += DieTally[f];
  // The tally was cleared first, so a sum of 1 over the six faces shows that exactly one new die
  // was rolled.
  EXPECT_EQ(rolled, 1);
}

TEST_F(CombatRulesTest, PreRolledDiceCoverBothFirstListsAndTheStrike) {
  for (int i = 1; i <= 4; ++i) {
    Place(SideSoviet, i, Hex, UnitInfantry, 4);
    Place(SideGerman, i, Hex, UnitInfantry, 4);
  }
  Fight(Hex);
  RollBattleDice();
  // Four units of 4 steps on both sides make 32 dice, which leaves 4 for the air strike.
  EXPECT_EQ(gCombat.DiceCount, 36);
  for (int i = 0; i < 36; ++i) {
    // Three bits can also hold 0 and 7, which are not die faces, so the range is checked after
    // masking.
    const int die = gCombat.Dice[i] & 7;
    EXPECT_TRUE(die >= 1 && die <= 6);
  }
}

// The fire class picks SF, DF or TF, with XX for 0, and the divisor picks whole, half or third
// hits. The comparison is exact, including the blank that ends a fire result without repulses and
// the shorter "Res:" when there are some.
TEST_F(CombatRulesTest, FireAndStrikeTexts) {
  TUnitRec* u = Place(SideGerman, 1, Hex, UnitArmor, 3);
  // One size is passed for both lines, so the two buffers must be equally long.
  char l1[64], l2[64];
  struct Case {
    int fire, hits, repulses, divisor;
    const char *line1, *line2;
  } cases[] = {
      {2, 1, 0, 1, "G1 firing 3xDF", "Results: 1 hit "},
      {1, 2, 0, 2, "G1 firing 3xSF", "Results: 2 half-hits "},
      {3, 0, 2, 3, "G1 firing 3xTF", "Res: 0 third-hits 2 Repulsed"},
      {0, 0, 0, 1, "G1 firing 3xXX", "Results: 0 hits "},
  };
  for (const auto& c : cases) {
    FireResultLines(u, c.fire, c.hits, c.repulses, c.divisor, l1, l2, sizeof l1);
    EXPECT_STREQ(l1, c.line1);
    EXPECT_STREQ(l2, c.line2);
  }
  AirStrikeLines(3, 0, 0, 3, l1, l2, sizeof l1);
  EXPECT_STREQ(l1, "Air strike 3xXX");
  EXPECT_STREQ(l2, "Results: 0 third-hits");
  AirStrikeLines(2, 2, 1, 1, l1, l2, sizeof l1);
  EXPECT_STREQ(l2, "Results: 1 hit");
  DefenceText(3, false, l1, sizeof l1);
  EXPECT_STREQ(l1, "Defender: D3 (Unsupported)");
  StepLossText(u, 2, l1, sizeof l1);
  EXPECT_STREQ(l1, "G1 loses 2 steps");
  StepLossText(u, 1, l1, sizeof l1);
  EXPECT_STREQ(l1, "G1 loses 1 step");
}

TEST_F(CombatRulesTest, BattleNameIsTheCityOrTheNearestOne) {
  char name[64];
  const THexPos at = CityTable[CityLeningrad].Hex;
  HexArray[at.Col][at.Row].City = CityLeningrad;
  GetBattleName(at, name, sizeof name);
  EXPECT_STREQ(name, "Battle of Leningrad");
  // The neighbour has no city of its own, so the name falls back on the nearest one and changes
  // "of" to "near".
  GetBattleName(HexArray[at.Col][at.Row].Neighbor[DirN], name, sizeof name);
  EXPECT_STREQ(name, "Battle near Leningrad");
}

// Losses.

TEST_F(CombatRulesTest, LoneUnitTakesWhatTheHitsPayForCappedAtItsSteps) {
  // With divisor 3, 7 hits pay for 2 whole steps, and a lone unit takes both at once. With a
  // second unit present it loses 1 at a time. An HQ can lose one more than its steps: at 1 step, 5
  // hits cost it 2.
  struct Case {
    const char* what;
    std::uint16_t type;
    int steps, others, hits, divisor, expect;
  } cases[] = {
      {"D3, 7 hits, lone 3-step unit", UnitInfantry, 3, 0, 7, 3, 2},
      {"D3, 7 hits, lone 2-step unit", UnitInfantry, 2, 0, 7, 3, 2},
      {"D3, 7 hits, a second unit beside it", UnitInfantry, 3, 1, 7, 3, 1},
      {"lone HQ at 0 steps, 1 hit", UnitHQ, 0, 0, 1, 1, 1},
      {"lone HQ at 1 step, 5 hits", UnitHQ, 1, 0, 5, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModelState();
    ResetCombatState();
    BuildPlainMap();
    PhasingSide = SideGerman;
    NonPhasingSide = SideSoviet;
    Place(SideGerman, 1, Hex);
    TUnitRec* u = Place(SideSoviet, 1, Hex, c.type, c.steps);
    for (int i = 0; i < c.others; ++i) Place(SideSoviet, 2 + i, Hex);
    Fight(Hex, static_cast<std::int16_t>(c.divisor));
    EXPECT_EQ(StepsToLose(u, SideSoviet, c.hits, c.divisor), c.expect);
  }
}

TEST_F(CombatRulesTest, StrongestUnitTiesGoToTheLowerValueThenTheLowerFirepower) {
  // Soviet cavalry and shock cost the same per step; the cavalry fires single, the shock double.
  Place(SideGerman, 1, Hex);
  TUnitRec* shock = Place(SideSoviet, 1, Hex, UnitShock, 2);
  TUnitRec* cav = Place(SideSoviet, 2, Hex, UnitCavalry, 2);
  TUnitRec* inf = Place(SideSoviet, 3, Hex, UnitInfantry, 1);
  Fight(Hex);
  // The infantry drops out first with 1 step against 2. Cavalry and shock then tie on steps and on
  // cost, so the lower firepower decides.
  EXPECT_EQ(GetStrongestUnit(SideSoviet), cav);
  inf->Steps = 3;  // more steps beat any tie rule
  EXPECT_EQ(GetStrongestUnit(SideSoviet), inf);
  inf->Steps = 2;  // infantry at 2 costs less than the others
  EXPECT_EQ(GetStrongestUnit(SideSoviet), inf);
  // A null result means the pick is allowed, although GetStrongestUnit itself would name the
  // infantry.
  EXPECT_EQ(LossPickCheck(shock, SideSoviet), nullptr);  // equal steps: the player may choose
  shock->Steps = 1;
  EXPECT_STREQ(LossPickCheck(shock, SideSoviet), "Must be strongest unit");
  EXPECT_STREQ(LossPickCheck(&Units[SideSoviet][9], SideSoviet), "Must be strongest unit");  // not in the battle
}

TEST_F(CombatRulesTest, AnHQNeverWinsATieAmongTheRepulsed) {
  // A German HQ at 1 step costs 10, armor at 1 step its new-unit price 12: in the hex the HQ is the
  // cheaper and takes the loss, but among repulsed attackers it never wins the tie.
  const THexPos ploesti = Resources[ResourcePloesti].Hex;  // a German Ploesti keeps HQs cheap
  HexArray[ploesti.Col][ploesti.Row].Control = SideGerman;
  SupplyMap[ploesti.Col][ploesti.Row][SideGerman] = SupplyRail;
  Place(SideSoviet, 1, Hex);
  const THexPos back{10, 9};
  TUnitRec* hq = Place(SideGerman, 60, back, UnitHQ, 1);
  TUnitRec* armor = Place(SideGerman, 2, back, UnitArmor, 1);
  EXPECT_LT(GetUnitProdVal(hq, 1), GetUnitProdVal(armor, 1));
  ResetCombatState();
  // The battle is set up by hand at the hex where both units stand, so this first choice is made
  // among units in the battle hex.
  gCombat.BattleHex = back;
  gCombat.CurBattle = &BattleTbl[1];
  EXPECT_EQ(GetStrongestUnit(SideGerman), hq);
  // Now both stand repulsed out of the battle hex, which holds no attacker.
  gCombat.BattleHex = Hex;
  // The list and its count must agree, because the two units are no longer found through the
  // battle hex.
  gCombat.Repulsed[0] = hq;
  gCombat.Repulsed[1] = armor;
  gCombat.RepulsedCount = 2;
  EXPECT_EQ(FSRU(), armor);
  // With no attacker left in the battle hex, the loss falls on the repulsed units, and the choice
  // matches FSRU.
  EXPECT_EQ(UnitToTakeLoss(SideGerman), armor);
  EXPECT_FALSE(AllElim(SideGerman));
  EXPECT_EQ(CountBattleUnits(SideGerman), 2);
  // Elimination is marked by status alone. The unit stays in the list with the count still 2, so
  // the choice has to pass over it.
  armor->Status = StatusEliminated;
  EXPECT_EQ(FSRU(), hq);
  hq->Status = StatusEliminated;
  EXPECT_TRUE(AllElim(SideGerman));
}

// Repulses.

TEST_F(CombatRulesTest, RepulseGoesBackAcrossTheEntrySideOrEliminatesTheUnit) {
  const THexPos north = HexArray[Hex.Col][Hex.Row].Neighbor[DirN];
  struct Case {
    const char* what;
    int fill;  // 1 full, 2 enemy there, 3 sea, 4 entered from off the map, 0 open
    int steps, hits;
    // Absorbed is the smaller of hits and steps when the unit is eliminated, so 3 hits against 2
    // steps give 2. A unit that gets away absorbs 0, and the sea row shows elimination even with
    // no hits to absorb.
    int elim, absorbed;
  } cases[] = {
      {"open hex", 0, 2, 3, 0, 0},
      {"full hex, 3 hits against 2 steps", 1, 2, 3, 1, 2},
      {"full hex, 1 hit against 2 steps", 1, 2, 1, 1, 1},
      {"enemy in the hex", 2, 2, 3, 1, 2},
      {"sea", 3, 2, 0, 1, 0},
      {"no entry side", 4, 2, 3, 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ResetModelState();
    ResetCombatState();
    BuildPlainMap();
    PhasingSide = SideGerman;
    NonPhasingSide = SideSoviet;
    Place(SideSoviet, 1, Hex);
    TUnitRec* u = Place(SideGerman, 1, Hex, UnitInfantry, c.steps, c.fill == 4 ? 0 : DirN, true);
    // Four units are enough to fill the hex to the north, so the retreat fails for lack of room.
    if (c.fill == 1)
      for (int i = 0; i < 4; ++i) Place(SideGerman, 10 + i, north);
    if (c.fill == 2) Place(SideSoviet, 10, north);
    if (c.fill == 3) HexArray[north.Col][north.Row].Terrain = TerrainSea;
    Fight(Hex);
    const TRepulseMsg m = PlanRepulse(u, c.hits);
    EXPECT_EQ(m.Eliminated, c.elim);
    EXPECT_EQ(m.Absorbed, c.absorbed);
    // Without an entry side there is no retreat hex to compare. In the other rows To names the
    // north hex even when the unit is eliminated.
    if (c.fill != 4) {
      EXPECT_EQ(m.To, north);
    }
  }
}

TEST_F(CombatRulesTest, WeakestAttackerAndTheRepulsePick) {
  Place(SideSoviet, 1, Hex);
  TUnitRec* armor = Place(SideGerman, 1, Hex, UnitArmor, 2);
  TUnitRec* inf = Place(SideGerman, 2, Hex, UnitInfantry, 2);
  TUnitRec* big = Place(SideGerman, 3, Hex, UnitInfantry, 3);
  Fight(Hex);
  EXPECT_EQ(GWeakU(), inf);  // equal steps: the lower firepower
  // Armor ties with the infantry at 2 steps, so the player may pick it although GWeakU names the
  // infantry. The 3-step unit is refused.
  EXPECT_EQ(RepulsePickCheck(armor), nullptr);
  EXPECT_STREQ(RepulsePickCheck(big), "Must be weakest unit");
}

}  // namespace
}  // namespace mgtest
