// Playing a found move: the unit leaves its hex, is drawn along its path and enters the target; the
// hexsides are counted, pursuit fire falls on a retreating unit, and the move goes to the other copy.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "model/HexRules.h"
#include "model/ModelState.h"
#include "model/MoveMessages.h"
#include "model/PathSearch.h"
#include "model/PursuitFire.h"
#include "model/UnitMove.h"
#include "platform/sys/Rand.h"
#include "tests/model/support/RulesMap.h"

using namespace mgtest;

namespace {

class UnitMoveTest : public testing::Test {
 protected:
  void SetUp() override {
    BuildOpenMap();
    SetControlAll(SideSoviet);
    LocalSide = SideSoviet;
    OtherSide = SideGerman;
    PlayMode = ModeSolitaire;
  }
  // Gives the unit its move points, has mvRoutine search for a path and returns the filled
  // request, ready for ExecuteUnitMove. The result is checked with EXPECT because googletest's
  // ASSERT macros cannot be used in a function that returns a value.
  TMoveRequest Found(TUnitRec& u, const THexPos& target, int points = 3) {
    u.MovePoints = static_cast<std::uint16_t>(points);
    TMoveRequest q;
    q.Side = u.Side;
    q.Unit = u.Uid;
    q.Target = target;
    mvRoutine(&q, 0);
    EXPECT_EQ(q.Result, MoveReached);
    return q;
  }
  const THexStack& Stack(const THexPos& p) { return HexStacks[p.Col][p.Row]; }
  RecordingHost host;
};

TEST_F(UnitMoveTest, MoveToItsOwnHexChangesAndSendsNothing) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(10, 10));
  TMoveRequest q = Found(u, H(10, 10));
  // Calls recorded during setup and path search are dropped, so the list below holds only what
  // ExecuteUnitMove itself did.
  host.Calls.clear();
  EXPECT_TRUE(ExecuteUnitMove(&q, nullptr));
  EXPECT_EQ(host.Calls, std::vector<std::string>{"StopBlinkUnit"});
  EXPECT_EQ(u.Hex, H(10, 10));
}

TEST_F(UnitMoveTest, UnitIsDrawnAlongItsPathAndEntersTheTarget) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(10, 10));
  u.InCommand = 1;
  TMoveRequest q = Found(u, H(10, 8));
  host.Calls.clear();
  ASSERT_TRUE(ExecuteUnitMove(&q, nullptr));
  EXPECT_EQ(u.Hex, H(10, 8));
  EXPECT_EQ(u.Status, StatusOnMap);
  EXPECT_EQ(u.InCommand, 0);
  EXPECT_EQ(Stack(H(10, 10)).Count[SideSoviet], 0);
  EXPECT_EQ(Stack(H(10, 8)).Count[SideSoviet], 1);
  EXPECT_EQ(host.Count("DrawUnitOnMap"), 1);
  // The path has two steps. The passing hex (10,9) is drawn and followed by a delay, and the
  // arrival at (10,8) brings the second delay.
  EXPECT_EQ(host.Count("Delay 2"), 2);
  ASSERT_EQ(host.Sent.size(), 1u);
  EXPECT_EQ(host.Sent[0].Type, MsgUnitMove);
  EXPECT_FALSE(host.Sent[0].Waited);
  // The message starts with mode, side, unit, target column and row, and path length. Sixteen path
  // columns begin at offset 6 and sixteen rows at offset 22, with unused places zero, so the path
  // reads (10,10), (10,9), (10,8). The first direction is at offset 39.
  const std::vector<std::uint8_t> want = {
      0, 0, 1, 10, 8, 2, 10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      10, 9, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, DirN, 0, 0};
  EXPECT_EQ(host.Sent[0].Data, want);
}

TEST_F(UnitMoveTest, StepsOutOfViewCostNoTime) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(10, 10));
  TMoveRequest q = Found(u, H(10, 8));
  host.HexInView = false;
  ASSERT_TRUE(ExecuteUnitMove(&q, nullptr));
  EXPECT_EQ(host.Count("DrawUnitOnMap"), 0);
  EXPECT_EQ(host.Count("Delay"), 1);  // the arrival only
}

// Spoil damages one part of a request that was valid when found, so each case shows a single
// reason for refusal.
struct BadMoveCase {
  const char* Name;
  void (*Spoil)(TMoveRequest&);
};

class UnplayableMove : public UnitMoveTest, public testing::WithParamInterface<BadMoveCase> {};

// A move that cannot end on its target is refused before the unit leaves its hex.
TEST_P(UnplayableMove, LeavesEverythingAsItWas) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(10, 10));
  // Four units fill the list of hex (12,12), which gives the TargetListFull case a hex with no
  // place left.
  for (int i = 2; i <= 5; ++i) PlaceUnit(SideSoviet, i, UnitInfantry, 2, H(12, 12));
  TMoveRequest q = Found(u, H(10, 8));
  GetParam().Spoil(q);
  // This is a copy, not a reference, so it keeps the hex and slot from before the attempt.
  const TUnitRec before = u;
  EXPECT_FALSE(ExecuteUnitMove(&q, nullptr));
  EXPECT_EQ(u.Hex, before.Hex);
  EXPECT_EQ(u.Slot, before.Slot);
  EXPECT_EQ(Stack(H(10, 10)).Count[SideSoviet], 1);
  EXPECT_TRUE(At(H(10, 10)).Occupied);
  EXPECT_TRUE(host.Sent.empty());
}

// The request being spoilt has PathLen 2, with Path[0] the start and Path[2] the target. A length
// of 1 therefore ends at (10,9) instead of (10,8), and a length of 16 is over the limit.
INSTANTIATE_TEST_SUITE_P(
    UnitMove, UnplayableMove,
    testing::Values(BadMoveCase{"PathEndsShort", [](TMoveRequest& q) { q.PathLen = 1; }},
                    BadMoveCase{"NoSteps", [](TMoveRequest& q) { q.PathLen = 0; }},
                    BadMoveCase{"PathTooLong", [](TMoveRequest& q) { q.PathLen = 16; }},
                    BadMoveCase{"OtherTarget", [](TMoveRequest& q) { q.Target = H(11, 8); }},
                    BadMoveCase{"StartsElsewhere", [](TMoveRequest& q) { q.Path[0] = H(9, 9); }},
                    BadMoveCase{"TargetOffTheMap", [](TMoveRequest& q) { q.Target = q.Path[2] = H(29, 8); }},
                    BadMoveCase{"TargetTwiceOnThePath", [](TMoveRequest& q) { q.Path[1] = q.Target; }},
                    BadMoveCase{"TargetListFull",
                                [](TMoveRequest& q) {
                                  // The target and the last path hex change together, so the
                                  // request still ends on its target and the full list is what
                                  // stops it.
                                  q.Target = q.Path[2] = H(12, 12);
                                  q.Path[1] = H(11, 11);
                                }},
                    BadMoveCase{"UnknownUnit", [](TMoveRequest& q) { q.Unit = 90; }},
                    BadMoveCase{"HexsideOutOfRange", [](TMoveRequest& q) { q.FirstDir = 9; }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UnitMoveTest, EnteringAndLeavingBattlesCountsTheirHexsides) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(10, 10));
  PlaceUnit(SideGerman, 1, UnitInfantry, 2, H(10, 9));
  TMoveRequest q = Found(u, H(10, 9));
  TMoveUndoRec undo;
  undo.Available = 1;
  ASSERT_TRUE(ExecuteUnitMove(&q, &undo));
  // Counts belong to the battle hex and to its own side that was crossed. Moving north from
  // (10,10) into (10,9) goes through the south side of (10,9), hence DirS.
  EXPECT_EQ(HexsideCounts[10][9][DirS], 1);
  EXPECT_EQ(u.BattleEntered, 1);
  EXPECT_EQ(u.EntrySide, DirS);
  EXPECT_EQ(undo.EntryDir, DirS);
  EXPECT_EQ(undo.Available, 1);

  // Two engaged units: leaving is no retreat, and the hexside left by is counted.
  TUnitRec& v = PlaceUnit(SideSoviet, 2, UnitInfantry, 2, H(10, 9));
  // Two engaged Soviet units stand in the battle, so one can leave without drawing pursuit fire
  // and the undo stays available. It leaves by the side it came in by, and that count rises from 1
  // to 2.
  u.Engaged = v.Engaged = 1;
  TMoveRequest back = Found(u, H(10, 10));
  TMoveUndoRec undo2;
  undo2.Available = 1;
  ASSERT_TRUE(ExecuteUnitMove(&back, &undo2));
  EXPECT_EQ(HexsideCounts[10][9][DirS], 2);
  EXPECT_EQ(undo2.LeaveDir, DirS);
  EXPECT_EQ(undo2.Available, 1);
  EXPECT_TRUE(host.CallsStartingWith("SendMsgAndWait").empty());
}

// The dice the generator will give next, one per step.
std::vector<int> NextDice(unsigned seed, int n) {
  // The same seed is set before and after the draw, so the code under test gets exactly the dice
  // returned here. With n equal to 0 the function merely seeds the generator.
  std::srand(seed);
  std::vector<int> dice;
  for (int i = 0; i < n; ++i) dice.push_back(std::rand() % 6 + 1);
  std::srand(seed);
  return dice;
}

struct PursuitCase {
  const char* Name;
  std::uint16_t RetreatingType;
  std::uint16_t EnemyType;
  int HitFrom;  // the lowest face that hits; 7 none
  bool CouldFire;
};

class Pursuit : public UnitMoveTest, public testing::WithParamInterface<PursuitCase> {};

// One die is rolled per enemy step: six from the 6-step unit and none from the 3-step HQ, which
// would otherwise make nine. HitFrom 5 counts fives and sixes, 6 counts sixes, and 7 counts
// nothing.
TEST_P(Pursuit, FasterUnitsHitOnFivesEqualOnesOnSixes) {
  const auto& c = GetParam();
  TUnitRec& u = PlaceUnit(SideSoviet, 1, c.RetreatingType, 8, H(10, 10));
  PlaceUnit(SideGerman, 1, c.EnemyType, 6, H(10, 10));
  PlaceUnit(SideGerman, 2, UnitHQ, 3, H(10, 10));  // HQs never fire
  const auto dice = NextDice(11, 6);
  int want = 0;
  for (int d : dice)
    if (d >= c.HitFrom) ++want;
  // The starting value is one the dice cannot give, so the function has to write a result even
  // when there are no hits.
  std::uint16_t hits = 99;
  EXPECT_EQ(RollPursuitFire(&u, &hits), c.CouldFire);
  EXPECT_EQ(hits, want);
  int rolled = 0;
  for (int f = 1; f <= 6; ++f) rolled += DieTally[f];
  EXPECT_EQ(rolled, 6);  // the dice are rolled even when they cannot hit
}

INSTANTIATE_TEST_SUITE_P(UnitMove, Pursuit,
                         testing::Values(PursuitCase{"ArmorFromInfantry", UnitArmor, UnitInfantry, 7, false},
                                         PursuitCase{"ArmorFromArmor", UnitArmor, UnitArmor, 6, true},
                                         PursuitCase{"ArmorFromMech", UnitArmor, UnitMech, 6, true},
                                         PursuitCase{"ShockFromInfantry", UnitShock, UnitInfantry, 5, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A seed whose next n dice are all fives or sixes.
unsigned SeedOfHits(int n) {
  // The loop ends only by finding a seed. One in 81 is expected to give four hits, so the search
  // is short. Searching avoids relying on one library's rand sequence. The generator is left
  // seeded by the last try, yet callers still pass the result through NextDice to make the seeding
  // explicit.
  for (unsigned seed = 1;; ++seed) {
    bool all = true;
    for (int d : NextDice(seed, n)) all = all && d >= 5;
    if (all) return seed;
  }
}

// A City of 0 places the fight at (10,10); otherwise it takes place in that city's hex.
struct DefenceCase {
  const char* Name;
  std::uint16_t Terrain;
  int City;
  int Hits;
};

class PursuitDefence : public UnitMoveTest, public testing::WithParamInterface<DefenceCase> {};

TEST_P(PursuitDefence, DefenceDividesTheHits) {
  const auto& c = GetParam();
  const THexPos hex = c.City ? CityHex(c.City) : H(10, 10);
  SetTerrain(hex, c.Terrain);
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitShock, 8, hex);
  PlaceUnit(SideGerman, 1, UnitInfantry, 4, hex);
  At(hex).Control = SideSoviet;
  // Four enemy steps give four dice, and this seed makes every one a hit. What remains after
  // defence then shows the divisor: 4 in clear terrain, 2 in forest and 1 in the held fortress.
  NextDice(SeedOfHits(4), 0);
  std::uint16_t hits = 0;
  EXPECT_TRUE(RollPursuitFire(&u, &hits));
  EXPECT_EQ(hits, c.Hits);
}

INSTANTIATE_TEST_SUITE_P(UnitMove, PursuitDefence,
                         testing::Values(DefenceCase{"Clear", TerrainClear, 0, 4},
                                         DefenceCase{"Forest", TerrainForest, 0, 2},
                                         DefenceCase{"HeldFortress", TerrainClear, CitySevastopol, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(UnitMoveTest, EliminatedRetreatingUnitNeverMoves) {
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitShock, 2, H(10, 10));
  PlaceUnit(SideGerman, 1, UnitInfantry, 4, H(10, 10));
  // This is the only Soviet unit in the battle, so its leaving counts as a retreat and draws
  // pursuit fire.
  u.Engaged = 1;
  TMoveRequest q = Found(u, H(10, 11), 1);
  NextDice(SeedOfHits(4), 0);
  TMoveUndoRec undo;
  undo.Available = 1;
  ASSERT_TRUE(ExecuteUnitMove(&q, &undo));
  // Once pursuit fire has been rolled the move can no longer be taken back, even though the caller
  // passed in an available undo record.
  EXPECT_EQ(undo.Available, 0);
  EXPECT_EQ(u.Status, StatusEliminated);
  EXPECT_EQ(u.Hex, H(0, 0));
  EXPECT_EQ(At(H(10, 10)).Control, SideGerman);
  EXPECT_EQ(Stack(H(10, 10)).Count[SideSoviet], 0);
  EXPECT_FALSE(At(H(10, 10)).Battle);
  // Only the pursuit message goes out. No move message follows, because the unit was removed
  // before it left.
  ASSERT_EQ(host.Sent.size(), 1u);
  EXPECT_EQ(host.Sent[0].Type, MsgPursuitFire);
  EXPECT_TRUE(host.Sent[0].Waited);
  // The bytes are side 0, unit 1 and 4 hits. The full roll is sent, although the unit had only 2
  // steps to lose.
  EXPECT_EQ(host.Sent[0].Data, (std::vector<std::uint8_t>{0, 1, 4, 0}));
  EXPECT_EQ(host.Count("ShowTempMsgDlg 10,10 5 Pursuit Fire\nS1 eliminated"), 1);
}

TEST_F(UnitMoveTest, InPBEMTheRetreatingUnitKeepsItsStepsAndMovesOn) {
  PlayMode = ModePBEM;
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitShock, 2, H(10, 10));
  PlaceUnit(SideGerman, 1, UnitInfantry, 4, H(10, 10));
  u.Engaged = 1;
  TMoveRequest q = Found(u, H(10, 11), 1);
  // The dice are the same four hits that eliminate this unit in the solitaire test. Here they are
  // reported to the other side but not applied, so the unit keeps both steps and completes its
  // move.
  NextDice(SeedOfHits(4), 0);
  ASSERT_TRUE(ExecuteUnitMove(&q, nullptr));
  EXPECT_EQ(u.Steps, 2);
  EXPECT_EQ(u.Hex, H(10, 11));
  EXPECT_EQ(At(H(10, 10)).Control, SideGerman);
  EXPECT_EQ(host.Count("SetTitleMsg1 Unit subject to pursuit fire"), 1);
  EXPECT_EQ(host.Count("Delay 4"), 1);
  ASSERT_EQ(host.Sent.size(), 2u);
  // Order matters on the wire: the pursuit result goes first, then the move.
  EXPECT_EQ(host.Sent[0].Type, MsgPursuitFire);
  EXPECT_EQ(host.Sent[1].Type, MsgUnitMove);
}

TEST_F(UnitMoveTest, ApplyingPursuitFireNamesTheResult) {
  struct Case {
    int Steps, Hits;
    const char* Text;
    bool Eliminated;
  } cases[] = {{3, 0, "Pursuit Fire\nS1 : No Effect", false},
               {3, 1, "Pursuit Fire\nS1 loses 1 step", false},
               {3, 2, "Pursuit Fire\nS1 loses 2 steps", false},
               {2, 2, "Pursuit Fire\nS1 eliminated", true}};
  for (const auto& c : cases) {
    // The map is rebuilt and a new host recorded for each case, so neither losses nor counted
    // calls carry over to the next.
    BuildOpenMap();
    RecordingHost h;
    TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, c.Steps, H(10, 10));
    // With the hex out of view, the map has to be centred on it once before the result is shown.
    h.HexInView = false;
    EXPECT_EQ(ApplyPursuitFire(&u, static_cast<std::uint16_t>(c.Hits)), c.Eliminated);
    EXPECT_EQ(h.Count(std::string("ShowTempMsgDlg 10,10 5 ") + c.Text), 1) << c.Text;
    EXPECT_EQ(h.Count("MapCenterOn 10,10"), 1);
  }
}

TEST_F(UnitMoveTest, ReplayedEnemyMoveShowsItsFaceOnlyJoiningABattleOnLocalGround) {
  LocalSide = SideGerman;
  OtherSide = SideSoviet;
  TUnitRec& u = PlaceUnit(SideSoviet, 1, UnitInfantry, 2, H(10, 10));
  TUnitRec& v = PlaceUnit(SideSoviet, 2, UnitInfantry, 2, H(12, 10));
  u.Revealed = v.Revealed = 1;
  PlaceUnit(SideGerman, 1, UnitInfantry, 2, H(10, 8));
  TUnitRec& w = PlaceUnit(SideSoviet, 3, UnitInfantry, 2, H(10, 8));
  // An engaged Soviet unit makes (10,8) a battle already under way, on German ground. The first
  // mover joins it and stays revealed, while the second ends in the empty hex (12,8) and is hidden
  // again.
  w.Engaged = 1;
  At(H(10, 8)).Control = SideGerman;
  TMoveRequest q = Found(u, H(10, 8), 2);
  ASSERT_TRUE(ExecuteUnitMove(&q, nullptr));
  EXPECT_EQ(u.Revealed, 1);
  TMoveRequest r = Found(v, H(12, 8), 2);
  ASSERT_TRUE(ExecuteUnitMove(&r, nullptr));
  EXPECT_EQ(v.Revealed, 0);
  EXPECT_TRUE(host.Sent.empty());  // the other copy's moves are not sent back
}

TEST_F(UnitMoveTest, MoveAllowances) {
  struct Case {
    std::uint32_t Weather;
    int Side;
    std::uint16_t Type;
    std::int16_t Year;
    std::uint32_t Season;
    int Points;
  } cases[] = {
      {WeatherDry, SideSoviet, UnitArmor, 1942, SeasonSummer, 3},  {WeatherDry, SideGerman, UnitShock, 1942, SeasonSummer, 1},
      {WeatherMud, SideSoviet, UnitCavalry, 1942, SeasonSummer, 2}, {WeatherMud, SideGerman, UnitMech, 1942, SeasonSummer, 1},
      {WeatherSnow, SideSoviet, UnitArmor, 1941, SeasonWinter, 2}, {WeatherSnow, SideGerman, UnitArmor, 1941, SeasonWinter, 1},
      {WeatherSnow, SideGerman, UnitArmor, 1942, SeasonWinter, 2}, {WeatherDry, SideSoviet, 9, 1942, SeasonSummer, 0},
  };
  // Snow shows the one case that depends on the year: German armour gets 1 point in the winter of
  // 1941 and 2 in that of 1942, while Soviet armour has 2 already in 1941. An unknown type gets 0.
  for (const auto& c : cases) {
    Weather = c.Weather;
    SeasonYear = c.Year;
    Season = c.Season;
    TUnitRec& u = MakeUnit(c.Side, 1, c.Type, 2);
    EXPECT_EQ(GetMoveAllowance(&u), c.Points) << c.Weather << " " << c.Side << " " << c.Type << " " << c.Year;
  }
  HexsideCounts[3][3][2] = 5;
  Weather = WeatherDry;
  TUnitRec& u = MakeUnit(SideGerman, 1, UnitArmor, 2);
  // Besides clearing the counts, this call refills the move points of the side's units, and 3 is
  // the dry-weather allowance for armour.
  ResetHexsideCounts(SideGerman);
  EXPECT_EQ(HexsideCounts[3][3][2], 0);
  EXPECT_EQ(u.MovePoints, 3);
}

TEST(MoveMessages, UnitMoveRoundTripAndRefusals) {
  // There is no fixture here, so the test resets the model and sets the map bounds itself before
  // any hex is decoded.
  ResetModelState();
  SetMapBounds(MapCols, MapRows);
  TMoveRequest q;
  q.Mode = MoveRail;
  q.Side = SideGerman;
  q.Unit = 42;
  q.Target = H(5, 7);
  q.PathLen = 2;
  q.Path[0] = H(5, 9);
  q.Path[1] = H(5, 8);
  q.Path[2] = H(5, 7);
  q.FirstDir = DirN;
  q.EntryDir = 0;
  std::uint8_t msg[MsgUnitMoveLen];
  EncodeUnitMoveMsg(q, msg);
  TMoveRequest back;
  ASSERT_TRUE(DecodeUnitMoveMsg(msg, sizeof msg, &back));
  EXPECT_EQ(back.Mode, q.Mode);
  EXPECT_EQ(back.Unit, q.Unit);
  EXPECT_EQ(back.Path[2], H(5, 7));
  EXPECT_EQ(back.FirstDir, DirN);

  struct Case {
    int Offset;
    std::uint8_t Value;
  } bad[] = {{0, 5}, {1, 2}, {2, 0}, {2, 80}, {3, 29}, {4, 0}, {5, 16}, {5, 1}, {7, 0}, {24, 27}, {39, 7}, {40, 200}};
  // Each case changes one byte of a valid message. Column 29 at offset 3 is off the map, and
  // length 1 at offset 5 makes the path end short of its target. The preset unit 7 shows that a
  // refused message leaves the output untouched.
  for (const auto& c : bad) {
    std::uint8_t spoilt[MsgUnitMoveLen];
    std::memcpy(spoilt, msg, sizeof msg);
    spoilt[c.Offset] = c.Value;
    TMoveRequest out;
    out.Unit = 7;
    EXPECT_FALSE(DecodeUnitMoveMsg(spoilt, sizeof spoilt, &out)) << c.Offset << "=" << int(c.Value);
    EXPECT_EQ(out.Unit, 7);
  }
  EXPECT_FALSE(DecodeUnitMoveMsg(msg, MsgUnitMoveLen - 1, &back));

  TPursuitFireMsg pf;
  // The bytes are side, unit and hits, then a zero. Side 2 and unit 0 lie just outside the valid
  // ranges.
  const std::uint8_t good[4] = {1, 3, 2, 0}, badSide[4] = {2, 3, 2, 0}, badUnit[4] = {0, 0, 1, 0};
  EXPECT_TRUE(DecodePursuitFireMsg(good, 4, &pf));
  EXPECT_EQ(pf.Hits, 2);
  EXPECT_FALSE(DecodePursuitFireMsg(badSide, 4, &pf));
  EXPECT_FALSE(DecodePursuitFireMsg(badUnit, 4, &pf));
  EXPECT_FALSE(DecodePursuitFireMsg(good, 3, &pf));
}

}  // namespace

namespace {

// The undo record travels unchanged as the take-back message: its 25 bytes are a wire format.
TEST(MoveUndoRecord, LayoutOnTheWire) {
  static_assert(LayoutIsSound<TMoveUndoRec>());
  // The last field starts at offset 23 and takes two bytes, which makes 25. The fields are packed
  // with no gaps, so they sit at odd offsets too.
  EXPECT_EQ(FileSize<TMoveUndoRec>(), 25u);
  const std::pair<const char*, std::size_t> want[] = {
      {"Available", 0}, {"Side", 1},       {"Unit", 3},       {"StartHex", 5}, {"MovePoints", 9},
      {"Engaged", 11},  {"LeaveDir", 12},  {"EntryDir", 14},  {"InCommand", 16}, {"CmdsSpent", 17},
      {"Rail", 19},     {"Sea", 20},       {"ToPort", 21},    {"FromPort", 23}};
  // The counts must agree before the loop, which indexes both lists with the same number.
  ASSERT_EQ(Layout<TMoveUndoRec>::Fields.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_STREQ(Layout<TMoveUndoRec>::Fields[i].Name, want[i].first);
    EXPECT_EQ(Layout<TMoveUndoRec>::Fields[i].Offset, want[i].second) << want[i].first;
  }
  TMoveUndoRec r;
  r.Available = 1;
  r.Side = 1;
  r.Unit = 0x1234;
  r.StartHex = {5, 9};
  r.FromPort = 0xABCD;
  std::uint8_t bytes[25];
  EncodeTo(r, bytes);
  // Numbers of two bytes go out low byte first: 0x1234 becomes 0x34, 0x12. Each coordinate of the
  // start hex also takes two bytes, so the column is at offset 5 and the row at 7.
  EXPECT_EQ(bytes[3], 0x34);
  EXPECT_EQ(bytes[4], 0x12);
  EXPECT_EQ(bytes[5], 5);
  EXPECT_EQ(bytes[7], 9);
  EXPECT_EQ(bytes[23], 0xCD);
  EXPECT_EQ(bytes[24], 0xAB);
  TMoveUndoRec back;
  // Decoding the bytes must give back an equal record, including the fields this test left at
  // their defaults.
  DecodeFrom(back, bytes);
  EXPECT_EQ(back, r);
}

}  // namespace
