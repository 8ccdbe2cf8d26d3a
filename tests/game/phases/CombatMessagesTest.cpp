// Every combat message from the other copy is checked against this copy's battle: damaged ones are
// refused, sound ones pass.

#include <vector>

#include "model/FireValues.h"
#include "phases/CombatMessages.h"
#include "tests/game/phases/support/CombatFixture.h"

namespace mgtest {
namespace {

// Feeds raw message bytes to the decoders and expects null for a message that fits the current
// battle and an error text for one that does not. The fixture builds a single battle at this hex,
// with two units on each side and a strike HQ two hexes away, and opens it with BeginBattle. The
// decoders compare the bytes with that live state, so the limits in the tables below follow from
// the steps, sides and flags set there. Where a test changes the battle or a unit, the checks
// after it see the changed state.
constexpr THexPos Hex{8, 8};

class CombatMessagesTest : public CombatRulesTest {
 protected:
  // The order matters: InitCI builds the table from the placed units, the battle's fields are then
  // set by hand on its entry, and BeginBattle opens the battle last.
  void SetUp() override {
    Place(SideSoviet, 1, Hex, UnitInfantry, 3);
    Place(SideSoviet, 2, Hex, UnitHQ, 1);
    att1 = Place(SideGerman, 1, Hex, UnitArmor, 3, DirN, true);
    Place(SideGerman, 2, Hex, UnitInfantry, 2, DirN, true);
    hq = Place(SideGerman, 52, {8, 6}, UnitHQ, 2);
    hq->HQActive = 1;
    hq->HQValue = 3;
    InitCI();
    b = &BattleTbl[1];
    b->Defence = 1;
    b->RepulseOK = 1;
    b->StrikeHQ = 52;
    BeginBattle(b);
  }
  // Encodes a record into a full-length message 30, which the cases then damage one byte at a
  // time.
  std::vector<std::uint8_t> Battle30(const BattleRec& r) {
    std::vector<std::uint8_t> v(MsgBattleLen);
    EncodeBattleMsg(r, v.data());
    return v;
  }
  TUnitRec* att1 = nullptr;
  TUnitRec* hq = nullptr;
  BattleRec* b = nullptr;
};

TEST_F(CombatMessagesTest, BattleMessageRefusals) {
  struct Case {
    const char* what;
    void (*damage)(std::vector<std::uint8_t>&);
    // The mode matters for the dice count: 8 dice are refused in local mode, while the resolver
    // takes up to 36.
    std::int16_t mode;
  } cases[] = {
      {"longer payload", [](std::vector<std::uint8_t>& v) { v.push_back(0); }, CombatModeLocal},
      {"shorter payload", [](std::vector<std::uint8_t>& v) { v.pop_back(); }, CombatModeLocal},
      {"hex off the map", [](std::vector<std::uint8_t>& v) { v[0] = 40; }, CombatModeLocal},
      {"hex with no battle", [](std::vector<std::uint8_t>& v) { v[0] = 3; }, CombatModeLocal},
      {"attacker is not the phasing side", [](std::vector<std::uint8_t>& v) { v[3] = 0; }, CombatModeLocal},
      {"strike of a non-HQ", [](std::vector<std::uint8_t>& v) { v[5] = 1; }, CombatModeLocal},
      {"strike of an HQ not activated", [](std::vector<std::uint8_t>& v) { v[5] = 53; }, CombatModeLocal},
      {"flag 2", [](std::vector<std::uint8_t>& v) { v[9] = 2; }, CombatModeLocal},
      {"D 0", [](std::vector<std::uint8_t>& v) { v[7] = 0; }, CombatModeLocal},
      {"D 4", [](std::vector<std::uint8_t>& v) { v[7] = 4; }, CombatModeLocal},
      {"hits already counted", [](std::vector<std::uint8_t>& v) { v[11] = 1; }, CombatModeLocal},
      {"dice outside PBEM", [](std::vector<std::uint8_t>& v) { v[14] = 8; }, CombatModeLocal},
      {"37 dice", [](std::vector<std::uint8_t>& v) { v[14] = 37; }, CombatModeResolve},
  };
  // Makes unit 53 an HQ but leaves it inactive, so that its case is refused for the missing
  // activation and not for the unit type.
  Units[SideGerman][53].Type = UnitHQ;
  BattleRec got;
  const auto sound = Battle30(*b);
  // The undamaged message must pass first; otherwise the refusals below could come from a fault
  // that all cases share.
  ASSERT_EQ(DecodeBattleMsg(sound.data(), sound.size(), CombatModeLocal, &got), nullptr);
  EXPECT_EQ(got, *b);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto v = sound;
    c.damage(v);
    // Cleared before each decode, so that the comparison below shows a refused message leaves the
    // output record untouched.
    got = {};
    EXPECT_NE(DecodeBattleMsg(v.data(), v.size(), c.mode, &got), nullptr);
    EXPECT_EQ(got, BattleRec{});
  }
  auto pbem = sound;
  // The highest count that passes; with 37 in the table above, this pins the limit from both
  // sides.
  pbem[14] = 36;
  EXPECT_EQ(DecodeBattleMsg(pbem.data(), pbem.size(), CombatModeResolve, &got), nullptr);
}

TEST_F(CombatMessagesTest, DiceRecordMustMatchTheCountWithDiceOneToSix) {
  // The die sits in the low three bits of its byte and the upper bits are ignored: 0x09 gives 1
  // and 0xF6 gives 6, while 0xF8 below gives 0 and 0x0F gives 7, both refused.
  const std::uint8_t good[] = {0x09, 0xF6, 0x01};
  const std::uint8_t zero[] = {0x09, 0xF8, 0x01};
  const std::uint8_t seven[] = {0x0F, 0x06, 0x01};
  EXPECT_EQ(CheckDieRolls(good, 3, 3), nullptr);
  // The dice are good, but the battle announced four and only three came.
  EXPECT_NE(CheckDieRolls(good, 3, 4), nullptr);
  EXPECT_NE(CheckDieRolls(zero, 3, 3), nullptr);
  EXPECT_NE(CheckDieRolls(seven, 3, 3), nullptr);
}

TEST_F(CombatMessagesTest, FightMessagesAreCheckedAgainstTheBattle) {
  // Firepower is computed from the same units the decoder sees, so the sound rows stay sound if
  // the fire tables change.
  const int strikeFire = GetAirFirepower(SideGerman);
  const int defFire = GetDefenseFirepower(&Units[SideSoviet][1]);
  const int attFire = GetAttackFirepower(att1);
  // A strike carries dice, firepower and hits: the HQ's value of 3 allows 3 dice and so at most 3
  // hits. Unit fire carries side, unit, firepower, hits and repulses: the 3-step defender may
  // score 3 hits, not 4, and 2 repulses, not 3, against two attackers.
  struct Case {
    const char* what;
    int type;
    std::vector<std::uint8_t> data;
    // Read for unit fire only; it tells the decoder which side is due to fire.
    bool defender;
    bool ok;
  } cases[] = {
      {"strike as computed", 31, {3, std::uint8_t(strikeFire), 2, 0}, false, true},
      {"strike of another size", 31, {4, std::uint8_t(strikeFire), 2, 0}, false, false},
      {"strike with more hits than dice", 31, {3, std::uint8_t(strikeFire), 4, 0}, false, false},
      {"strike too long", 31, {3, std::uint8_t(strikeFire), 2, 0, 0}, false, false},
      {"defender fire as computed", 34, {0, 1, std::uint8_t(defFire), 1, 2, 0}, true, true},
      {"defender of the wrong side", 34, {1, 1, std::uint8_t(defFire), 1, 0, 0}, true, false},
      {"defender not in the battle", 34, {0, 9, 1, 1, 0, 0}, true, false},
      {"defender with another firepower", 34, {0, 1, 3, 1, 0, 0}, true, false},
      {"defender hits past its steps", 34, {0, 1, std::uint8_t(defFire), 4, 0, 0}, true, false},
      {"repulses past the attackers", 34, {0, 1, std::uint8_t(defFire), 0, 3, 0}, true, false},
      {"an HQ's repulses", 34, {0, 2, 0, 0, 1, 0}, true, false},
      {"attacker fire as computed", 34, {1, 1, std::uint8_t(attFire), 3, 0, 0}, false, true},
      {"attacker with repulses", 34, {1, 1, std::uint8_t(attFire), 1, 1, 0}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const char* err;
    if (c.type == 31) {
      TAirStrikeResultMsg m;
      err = DecodeAirStrikeResultMsg(c.data.data(), c.data.size(), &m);
    } else {
      TUnitFireMsg m;
      err = DecodeUnitFireMsg(c.data.data(), c.data.size(), c.defender, &m);
    }
    EXPECT_EQ(err == nullptr, c.ok) << (err ? err : "");
  }
  // Changed only after the table, whose sound defender row needs repulses allowed. One repulse is
  // within the limit of two attackers, so the flag alone causes the refusal.
  b->RepulseOK = 0;
  TUnitFireMsg m;
  const std::uint8_t repulsed[] = {0, 1, std::uint8_t(defFire), 0, 1, 0};
  EXPECT_NE(DecodeUnitFireMsg(repulsed, 6, true, &m), nullptr);  // none where the battle forbids them
}

TEST_F(CombatMessagesTest, RepulseStepLossMarkAndPursuitEcho) {
  // The attackers entered from the north, so that neighbour is the one hex a repulsed unit may go
  // back to.
  const THexPos north = HexArray[Hex.Col][Hex.Row].Neighbor[DirN];
  // Two pending hits match the 2 steps of German unit 2, so the elimination message below has a
  // plausible hit count and fails only because the north hex has room.
  b->AttHits = 2;
  TRepulseMsg r;
  const std::uint8_t back[] = {1, 2, std::uint8_t(north.Col), std::uint8_t(north.Row), 0, 0};
  EXPECT_EQ(DecodeRepulseMsg(back, 6, &r), nullptr);
  const std::uint8_t elsewhere[] = {1, 2, 3, 3, 0, 0};
  EXPECT_NE(DecodeRepulseMsg(elsewhere, 6, &r), nullptr);
  const std::uint8_t elim[] = {1, 2, std::uint8_t(north.Col), std::uint8_t(north.Row), 2, 1};
  EXPECT_NE(DecodeRepulseMsg(elim, 6, &r), nullptr);  // there is room to go back
  const std::uint8_t defender[] = {0, 1, std::uint8_t(north.Col), std::uint8_t(north.Row), 0, 0};
  EXPECT_NE(DecodeRepulseMsg(defender, 6, &r), nullptr);

  TStepLossMsg s;
  const std::uint8_t loss[] = {0, 1, 1, 0};  // the 3-step infantry, with the HQ beside it
  EXPECT_EQ(DecodeStepLossMsg(loss, 4, SideSoviet, 1, 1, &s), nullptr);
  // Unit 2 is the HQ with 1 step; the loss has to fall on the 3-step infantry instead.
  const std::uint8_t weaker[] = {0, 2, 1, 0};
  EXPECT_NE(DecodeStepLossMsg(weaker, 4, SideSoviet, 1, 1, &s), nullptr);
  const std::uint8_t twoSteps[] = {0, 1, 2, 0};
  // Two hits at D 1 are worth two steps, yet one message may take only one.
  EXPECT_NE(DecodeStepLossMsg(twoSteps, 4, SideSoviet, 2, 1, &s), nullptr);
  EXPECT_NE(DecodeStepLossMsg(loss, 4, SideSoviet, 2, 3, &s), nullptr);  // no loss due at D 3
  // The loss names a Soviet unit while the German side is the one due to lose a step.
  EXPECT_NE(DecodeStepLossMsg(loss, 4, SideGerman, 1, 1, &s), nullptr);

  TAirMarkMsg a;
  const std::uint8_t mark[] = {3, 8, 8};
  // Column 0 lies off the map, although the row is valid.
  const std::uint8_t offMap[] = {3, 0, 8};
  EXPECT_EQ(DecodeAirMarkMsg(mark, 3, &a), nullptr);
  EXPECT_NE(DecodeAirMarkMsg(offMap, 3, &a), nullptr);
  EXPECT_NE(DecodeAirMarkMsg(mark, 2, &a), nullptr);

  TPursuitFireMsg p;
  const std::uint8_t pursuit[] = {1, 1, 2, 0};
  // Pursuit fire may miss, or hit more often than the unit has steps: its dice are the enemy's steps.
  const std::uint8_t noEffect[] = {1, 1, 0, 0};
  // Four hits on a 3-step unit still pass; the limit is on the dice, and 17 hits exceed it.
  const std::uint8_t moreThanSteps[] = {1, 1, 4, 0};
  const std::uint8_t tooMany[] = {1, 1, 17, 0};
  const std::uint8_t wrongSide[] = {0, 1, 1, 0};
  EXPECT_EQ(DecodePursuitEchoMsg(pursuit, 4, &p), nullptr);
  EXPECT_EQ(DecodePursuitEchoMsg(noEffect, 4, &p), nullptr);
  EXPECT_EQ(DecodePursuitEchoMsg(moreThanSteps, 4, &p), nullptr);
  EXPECT_NE(DecodePursuitEchoMsg(tooMany, 4, &p), nullptr);
  // A unit eliminated since (an HQ of no steps mobilized out of its battle): the echo is passed over.
  const std::uint8_t gone[] = {1, 2, 0, 0};
  Units[1][2].Status = StatusEliminated;
  EXPECT_EQ(DecodePursuitEchoMsg(gone, 4, &p), nullptr);
  // Pursuit fire hits the phasing side, so an echo naming a Soviet unit is refused.
  EXPECT_NE(DecodePursuitEchoMsg(wrongSide, 4, &p), nullptr);
  EXPECT_NE(DecodePursuitEchoMsg(pursuit, 5, &p), nullptr);
}

}  // namespace
}  // namespace mgtest
