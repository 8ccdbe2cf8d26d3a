// The refusals behind the combat window's clicks, in the order the window asks them.

#include "phases/CombatChecks.h"
#include "tests/game/phases/support/CombatFixture.h"

namespace mgtest {
namespace {

// Exercises the pick checks, which return null when a click is allowed and otherwise the text of
// the refusal. The battle tests place units, let InitCI build BattleTbl from the positions and
// then ask the checks, so the units must stand before InitCI runs. The hex checks also hand back
// the battle's table index through a pointer. The class adds helpers for an activated HQ, a
// contested hex and exit box terrain to the shared fixture.
class AirStrikeChecksTest : public CombatRulesTest {
 protected:
  TUnitRec* HQ(THexPos at, int value) {
    TUnitRec* hq = Place(SideGerman, 52, at, UnitHQ, 1);
    hq->HQActive = 1;
    hq->HQValue = static_cast<std::int16_t>(value);
    return hq;
  }
  // A unit of each side in one hex is what gives InitCI a battle to list; the shared id does not
  // clash because units are kept per side.
  void Battle(THexPos at, int id) {
    Place(SideSoviet, id, at);
    Place(SideGerman, id, at);
  }
  static void MarkBox(int zone) {
    const THexPos b = ExitZones[zone].Box;
    HexArray[b.Col][b.Row].BaseTerrain = HexArray[b.Col][b.Row].Terrain = TerrainExitBox;
  }
};

TEST_F(AirStrikeChecksTest, HQPickRefusals) {
  TUnitRec* hq = HQ({5, 5}, 2);
  TUnitRec* inactive = Place(SideGerman, 53, {5, 6}, UnitHQ, 1);
  TUnitRec* inf = Place(SideGerman, 1, {5, 7});
  TUnitRec* enemyHq = Place(SideSoviet, 59, {5, 8}, UnitHQ, 1);
  // Activated, so that only its side can cause the refusal.
  enemyHq->HQActive = 1;
  EXPECT_STREQ(PickAirStrikeHQCheck(nullptr), "Must be a friendly, activated HQ");
  EXPECT_STREQ(PickAirStrikeHQCheck(enemyHq), "Must be a friendly, activated HQ");
  EXPECT_STREQ(PickAirStrikeHQCheck(inf), "Must be an activated HQ unit");
  EXPECT_STREQ(PickAirStrikeHQCheck(inactive), "HQ not activated");
  EXPECT_EQ(PickAirStrikeHQCheck(hq), nullptr);
  hq->AirStrike = 1;
  EXPECT_STREQ(PickAirStrikeHQCheck(hq), "Air strike already allocated");
}

TEST_F(AirStrikeChecksTest, HexPickRefusalsInOrder) {
  TUnitRec* hq = HQ({5, 5}, 2);
  Battle({5, 7}, 1);
  Battle({5, 10}, 2);
  InitCI();
  std::int16_t index = 0;
  EXPECT_STREQ(PickAirStrikeHexCheck(hq, {5, 6}, &index), "Not a battle hex");
  HexArray[5][6].Battle = 1;  // a battle that came after the table was built
  EXPECT_STREQ(PickAirStrikeHexCheck(hq, {5, 6}, &index), "Not a valid battle hex");
  // From 5,5 the battle at 5,10 is five hexes away, beyond the HQ's value of 2, while the one at
  // 5,7 is two away and just in range.
  EXPECT_STREQ(PickAirStrikeHexCheck(hq, {5, 10}, &index), "Out of range of HQ");
  EXPECT_EQ(PickAirStrikeHexCheck(hq, {5, 7}, &index), nullptr);
  EXPECT_EQ(index, 1);
  BattleTbl[1].StrikeHQ = 52;
  EXPECT_STREQ(PickAirStrikeHexCheck(hq, {5, 7}, &index), "Only one air strike per battle");
}

TEST_F(AirStrikeChecksTest, ExitZoneRules) {
  for (int z : {4, 5, 6}) MarkBox(z);
  const THexPos box4 = ExitZones[4].Box, box5 = ExitZones[5].Box, inner5 = ExitZones[5].Inner;
  // The HQ's value does not decide alone: 1 is enough from a rail-entry hex into its box, 3 is
  // refused from 3,7, and box 5 to box 4 passes with 2 but not with 1.
  struct Case {
    const char* what;
    THexPos hqAt;
    int value;
    THexPos battle;
    // Null where the strike is allowed.
    const char* expect;
  } cases[] = {
      {"into a box from its rail-entry hex", ExitZones[4].Inner, 1, box4, nullptr},
      {"into a box from elsewhere", {3, 7}, 3, box4, "Can't command into this Exit Zone"},
      {"box to the next box, value 2", box5, 2, box4, nullptr},
      {"box to the next box, value 1", box5, 1, box4, "Can't command into this Exit Zone"},
      {"box to its own rail-entry hex", box5, 1, inner5, nullptr},
      {"box to another map hex", box5, 2, {2, 9}, "Can' support battle in this hex"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs a fresh model, or the units and battles of the row before would count too.
    ResetModelState();
    ResetCombatState();
    BuildPlainMap();
    PhasingSide = LocalSide = SideGerman;
    NonPhasingSide = SideSoviet;
    for (int z : {4, 5, 6}) MarkBox(z);
    TUnitRec* hq = HQ(c.hqAt, c.value);
    Battle(c.battle, 1);
    InitCI();
    std::int16_t index = 0;
    const char* got = PickAirStrikeHexCheck(hq, c.battle, &index);
    if (c.expect)
      EXPECT_STREQ(got, c.expect);
    else
      EXPECT_EQ(got, nullptr) << got;
  }
}

// The same HQ position and value pass in ExitZoneRules; the Soviet unit in the HQ's hex makes the
// difference.
TEST_F(AirStrikeChecksTest, RailEntryHexThatIsABattleCannotCommandIntoTheBox) {
  MarkBox(4);
  TUnitRec* hq = HQ(ExitZones[4].Inner, 1);
  Place(SideSoviet, 5, ExitZones[4].Inner);  // the HQ's own hex is a battle
  Battle(ExitZones[4].Box, 1);
  InitCI();
  std::int16_t index = 0;
  EXPECT_STREQ(PickAirStrikeHexCheck(hq, ExitZones[4].Box, &index), "Can't command into this Exit Zone");
}

TEST_F(CombatRulesTest, BattleAndFirePicks) {
  Place(SideSoviet, 1, {4, 4});
  TUnitRec* a = Place(SideGerman, 1, {4, 4});
  TUnitRec* b = Place(SideGerman, 2, {4, 4});
  InitCI();
  std::int16_t index = 0;
  EXPECT_STREQ(PickBattleHexCheck({4, 5}, 0, &index), "Not a valid battle hex");
  EXPECT_EQ(PickBattleHexCheck({4, 4}, 0, &index), nullptr);
  BattleTbl[index].Done = 1;
  EXPECT_STREQ(PickBattleHexCheck({4, 4}, 0, &index), "Battle already fought");
  // The second argument selects the wording for a finished battle.
  EXPECT_STREQ(PickBattleHexCheck({4, 4}, 1, &index), "Battle already selected");
  BeginBattle(&BattleTbl[1]);
  int slot = -1;
  EXPECT_EQ(FirePickCheck(b, SideGerman, &slot), nullptr);
  // Slots count from 0 in the side's list: a was placed first and has 0, b has 1, so Fired[0]
  // refuses a.
  EXPECT_EQ(slot, 1);
  gCombat.Fired[0] = 1;
  EXPECT_STREQ(FirePickCheck(a, SideGerman, &slot), "Already fired");
  EXPECT_STREQ(FirePickCheck(&Units[SideGerman][7], SideGerman, &slot), "");  // not in the battle
}

}  // namespace
}  // namespace mgtest
