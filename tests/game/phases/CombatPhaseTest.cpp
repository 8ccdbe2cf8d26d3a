// The combat window on the main window: Solitaire battles end to end, the three PBEM runs of one
// player-turn's battles, the messages each state takes, strikes and their take-back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/DispArea.h"
#include "display/Layout.h"
#include "display/PromptArea.h"
#include "model/FireValues.h"
#include "model/HexEntry.h"
#include "model/MapTables.h"
#include "phases/CombatMessages.h"
#include "phases/CombatPhase.h"
#include "phases/CombatRules.h"
#include "phases/MapMarks.h"
#include "phases/PursuitHits.h"
#include "phases/Sequencer.h"
#include "platform/sys/Rand.h"
#include "platform/win/Button.h"
#include "platform/win/WindowSystem.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/game/phases/support/CombatWindowDriver.h"
#include "tests/game/phases/support/PlainMap.h"
#include "tests/support/RecordingComms.h"
#include "tests/support/RecordingPhaseFactory.h"

namespace mgtest {
namespace {

// Positions are set up on the window thread; the state they leave is compared afterwards.
struct Snapshot {
  TUnitRec Units[2][UnitsPerSide];
  THexStack Stacks[HexCols][HexRows];
};
void Take(Snapshot& s) {
  std::memcpy(s.Units, Units, sizeof Units);  // both are plain records
  std::memcpy(s.Stacks, HexStacks, sizeof HexStacks);
}
bool SameUnits(const Snapshot& a, const Snapshot& b, std::string* diff) {
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i < UnitsPerSide; ++i) {
      const TUnitRec &x = a.Units[s][i], &y = b.Units[s][i];
      if (x.Steps != y.Steps || x.Status != y.Status || !(x.Hex == y.Hex) || x.Slot != y.Slot) {
        *diff = std::string(x.Name) + " differs";
        return false;
      }
    }
  for (int c = 0; c < HexCols; ++c)
    for (int r = 0; r < HexRows; ++r)
      if (std::memcmp(&a.Stacks[c][r], &b.Stacks[c][r], sizeof(THexStack)) != 0) {
        *diff = "stack " + std::to_string(c) + "," + std::to_string(r);
        return false;
      }
  return true;
}

class CombatWindowTest : public CombatWindowDriver {
 protected:
  void SetUp() override {
    CombatWindowDriver::SetUp();
    gPhase = {};
    StartApp(false);
    Drive().Call([] {
      gLayout = {};
      MapWinW = 700;
      ScrollerW = 150;
      PhaseWinW = 180;
      TitleBarH = 54;
      SideTopH = 100;
      GameStep = 25;  // nothing runs after the phase
      ResetCombatState();
      BuildPlainMap();
      PlayMode = ModeSolitaire;
      PhasingSide = LocalSide = SideGerman;
      NonPhasingSide = OtherSide = SideSoviet;
      CurDate = {1942, 6, 1};
      SeasonYear = 1942;
      VerifyEndPhase = 0;
      VerifyUnsupportedAttacks = 1;
      AutoFireSelect = 1;
      AutoSaveGame = 0;
      srand(7);
    });
  }
  static TUnitRec* Place(int side, int id, THexPos hex, std::uint16_t type = UnitInfantry, int steps = 2,
                         std::uint16_t entry = DirN, bool newBattle = true) {
    TUnitRec* u = &Units[side][id];
    u->Type = type;
    u->Steps = static_cast<std::int16_t>(steps);
    u->EntrySide = entry;
    u->NewBattle = newBattle;
    AUHex(u, hex);
    return u;
  }
  void PickBattle(THexPos hex) {
    Drive().Call([hex] { Win()->PickBattleHex(hex); });
    Settle();
  }
  // The player's part of the fighting: the loss and repulse picks, until the battle is over.
  void FightOut() {
    for (int guard = 0; guard < 100 && Win(); ++guard) {
      const std::uint16_t s = State();
      if (s == CombatStateApplyHits) {
        ClickUnit(Drive().Get([] { return UnitToTakeLoss(Win()->LossSide); }));
      } else if (s == CombatStatePickRepulse) {
        ClickUnit(Drive().Get([] { return GWeakU(); }));
      } else {
        return;
      }
    }
  }
  // The interactive copy of the Soviet side waiting for the German attack on its infantry at 10,10.
  void OpenWaitingDefender() {
    Drive().Call([] {
      PlayMode = ModeInteractive;
      LocalSide = OtherSide = SideSoviet;
      Place(SideSoviet, 1, {10, 10}, UnitInfantry, 2, 0, false);
      Place(SideGerman, 1, {10, 10});
    });
    Open(CombatModeLocal);
  }
  // The battle record's message as the other copy sends it.
  static std::vector<std::uint8_t> BattleMsg(const BattleRec& b) {
    std::vector<std::uint8_t> v(MsgBattleLen);
    EncodeBattleMsg(b, v.data());
    return v;
  }
  static bool AnyFatal() {
    for (const auto& t : Boxes.Texts) {
      // The test's step 25 has no row: the sequencer's box after the phase is the test's own.
      if (t == "Fatal Error: NextGamePhase [25] [0]") continue;
      if (t.rfind("Fatal Error", 0) == 0 || t.find("Disallowed") != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(CombatWindowTest, NoBattlesShowsTheBoxAndEndsThePhase) {
  Open(CombatModeLocal);
  EXPECT_EQ(Drive().Get([] { return PhaseWin; }), nullptr);
  ASSERT_FALSE(Boxes.Texts.empty());
  EXPECT_EQ(Boxes.Texts[0], "Combat Phase: No battles this turn");
}

TEST_F(CombatWindowTest, SolitaireRequiredBattleIsFoughtToItsEndAndThePhaseCloses) {
  Drive().Call([] {
    Place(SideSoviet, 1, {10, 10}, UnitInfantry, 3, 0, false);
    Place(SideGerman, 1, {10, 10}, UnitArmor, 3);
    Place(SideGerman, 2, {10, 10}, UnitInfantry, 3);
  });
  Open(CombatModeLocal);
  ASSERT_EQ(State(), CombatStatePickBattle);
  // A required battle: "End Phase" only once it is fought; "End Phase" from the menu is refused.
  EXPECT_FALSE(Drive().Get([] { return Win()->EndPhaseBtn->HWindow != 0; }));
  Drive().Call([] { PhaseWin->PostMessage(WM_ENDPHASE); });
  Settle();
  ASSERT_NE(Drive().Get([] { return PhaseWin; }), nullptr);
  EXPECT_STREQ(Drive().Get([] { return static_cast<const char*>(ErrText); }), "Not all required battles fought");
  const int before = Drive().Get([] { return Units[0][1].Steps + Units[1][1].Steps + Units[1][2].Steps; });
  PickBattle({10, 10});
  FightOut();
  EXPECT_FALSE(AnyFatal()) << (Boxes.Texts.empty() ? "" : Boxes.Texts.back());
  // The only battle is fought: the window closed itself, frames and marks are gone.
  EXPECT_EQ(Drive().Get([] { return PhaseWin; }), nullptr);
  EXPECT_EQ(Drive().Get([] { return HexFrameColor[10][10]; }), HBRUSH{0});
  const int after = Drive().Get([] {
    int n = 0;
    for (auto* u : {&Units[0][1], &Units[1][1], &Units[1][2]}) n += u->Status == StatusOnMap ? u->Steps : 0;
    return n;
  });
  EXPECT_LE(after, before);
}

TEST_F(CombatWindowTest, OptionalAttackAsksForConfirmationAndCancelGoesBack) {
  Drive().Call([] {
    Place(SideSoviet, 1, {10, 10}, UnitInfantry, 2, 0, false);
    Place(SideGerman, 1, {10, 10}, UnitInfantry, 2, DirN, false);  // there before this turn
    Place(SideSoviet, 2, {14, 10}, UnitInfantry, 2, 0, false);
    Place(SideGerman, 2, {14, 10}, UnitInfantry, 2, DirN, false);
  });
  Open(CombatModeLocal);
  ASSERT_EQ(State(), CombatStatePickBattle);
  EXPECT_TRUE(Drive().Get([] { return Win()->EndPhaseBtn->HWindow != 0; }));  // no battle is required
  PickBattle({10, 10});
  ASSERT_EQ(State(), CombatStateConfirmAttack);
  EXPECT_TRUE(Drive().Get([] { return Win()->AttackBtn->HWindow != 0 && Win()->CancelBattleBtn->HWindow != 0; }));
  EXPECT_EQ(Drive().Get([] { return HexFrameColor[10][10]; }), Drive().Get([] { return Win()->BattleBrush; }));
  // The confirmation's buttons: id, text and row.
  const HWND phase = Drive().Get([] { return PhaseWin->HWindow; });
  struct Btn {
    int id;
    const char* text;
    int y;
  } buttons[] = {{IDC_PHASE6, "Attack", 8}, {IDC_PHASE3, "Next Battle", 36}, {IDC_PHASE7, "Cancel", 64}};
  for (const Btn& b : buttons) {
    const HWND h = Drive().FindChild(phase, b.id);
    ASSERT_NE(h, HWND{0}) << b.text;
    EXPECT_EQ(Drive().Text(h), b.text);
    EXPECT_EQ(Drive().Rect(h).top - Drive().ClientRect(phase).top, b.y) << b.text;
  }
  EXPECT_EQ(Drive().FindChild(phase, IDC_ENDPHASE), HWND{0});
  Button(IDC_PHASE7);  // Cancel
  EXPECT_EQ(State(), CombatStatePickBattle);
  EXPECT_EQ(Drive().Get([] { return HexFrameColor[10][10]; }), HBRUSH{0});
  // "Next Battle" offers the first battle, then the attack goes ahead.
  Button(IDC_PHASE3);
  ASSERT_EQ(State(), CombatStateConfirmAttack);
  Button(IDC_PHASE6);  // Attack
  FightOut();
  EXPECT_EQ(Drive().Get([] { return BattleTbl[1].Done; }), 1);
  ASSERT_NE(Drive().Get([] { return PhaseWin; }), nullptr);
  EXPECT_EQ(State(), CombatStatePickBattle);
  // End Phase with a battle left asks nothing with the verification off, and ends the phase.
  Button(IDC_ENDPHASE);
  EXPECT_EQ(Drive().Get([] { return PhaseWin; }), nullptr);
  EXPECT_FALSE(AnyFatal());
}

TEST_F(CombatWindowTest, UnsupportedFortressBattleIsFoughtForcedUnsupported) {
  Drive().Call([] {
    // A fortress held by the defender gives D 3, unsupported 4, and makes the battle required.
    HexArray[10][10].City = CityLeningrad;
    HexArray[10][10].Control = SideSoviet;
    Place(SideSoviet, 1, {10, 10}, UnitInfantry, 2, 0, false);
    Place(SideGerman, 1, {10, 10}, UnitInfantry, 2, DirN, false);
  });
  Open(CombatModeLocal);
  PickBattle({10, 10});
  FightOut();
  EXPECT_EQ(Drive().Get([] { return BattleTbl[1].ForcedUnsupported; }), 1);
  EXPECT_EQ(Drive().Get([] { return BattleTbl[1].Defence; }), 3);
  EXPECT_EQ(Drive().Get([] { return Units[SideSoviet][1].Steps; }), 2);  // no attacker die was rolled
}

TEST_F(CombatWindowTest, StrikeAllocationMarksTheHexAndTakeBackFollowsTheState) {
  RecordingComms comms;
  Drive().Call([] {
    Place(SideSoviet, 1, {10, 10}, UnitInfantry, 2, 0, false);
    Place(SideGerman, 1, {10, 10});
    TUnitRec* hq = Place(SideGerman, 52, {10, 8}, UnitHQ, 2, 0, false);
    hq->HQActive = 1;
    hq->HQValue = 3;
  });
  Open(CombatModeLocal);
  ASSERT_EQ(State(), CombatStatePickStrikeHQ);
  EXPECT_TRUE(Drive().Get([] { return Win()->EndAirBtn->HWindow != 0 && Win()->NextHQBtn->HWindow != 0; }));
  ClickUnit(Drive().Get([] { return &Units[SideGerman][1]; }));
  EXPECT_STREQ(Drive().Get([] { return static_cast<const char*>(ErrText); }), "Must be an activated HQ unit");
  ClickUnit(Drive().Get([] { return &Units[SideGerman][52]; }));
  ASSERT_EQ(State(), CombatStatePickStrikeHex);
  Drive().Call([] { Win()->PickAirStrikeHex({10, 10}); });
  Settle();
  EXPECT_EQ(State(), CombatStatePickStrikeHQ);
  EXPECT_EQ(Drive().Get([] { return AirStrikeMarks[10][10]; }), 3);
  ASSERT_EQ(comms.SentTypes(), (std::vector<int>{MsgAirStrikeMark}));
  EXPECT_EQ(comms.Sent[0].Data, (std::vector<std::uint8_t>{3, 10, 10}));
  EXPECT_TRUE(Drive().Get([] { return Win()->CanUndo(); }));
  // Take back, then allocate again and end the allocation: still allowed in the choice of battles.
  Drive().Call([] { Win()->Undo(); });
  EXPECT_EQ(Drive().Get([] { return AirStrikeMarks[10][10]; }), 0);
  EXPECT_EQ(comms.Sent.back().Data, (std::vector<std::uint8_t>{0, 10, 10}));
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][52].AirStrike; }), 0);
  ClickUnit(Drive().Get([] { return &Units[SideGerman][52]; }));
  Drive().Call([] { Win()->PickAirStrikeHex({10, 10}); });
  Settle();
  Button(IDC_PHASE4);  // End Air
  ASSERT_EQ(State(), CombatStatePickBattle);
  EXPECT_EQ(Drive().Get([] { return BattleTbl[1].Required; }), 1);
  EXPECT_TRUE(Drive().Get([] { return Win()->CanUndo(); }));
  // During the battle and after it, no take-back.
  Drive().Call([] { Win()->CombatState = CombatStateGetHits; });
  EXPECT_FALSE(Drive().Get([] { return Win()->CanUndo(); }));
  Drive().Call([] {
    Win()->CombatState = CombatStatePickBattle;
    BattleTbl[1].Done = 1;
  });
  EXPECT_FALSE(Drive().Get([] { return Win()->CanUndo(); }));
  Drive().Call([] { BattleTbl[1].Done = 0; });
  // The strike is rolled when the battle is fought; its mark goes with it.
  PickBattle({10, 10});
  FightOut();
  EXPECT_EQ(Drive().Get([] { return AirStrikeMarks[10][10]; }), 0)
      << State() << " " << (Boxes.Texts.empty() ? "" : Boxes.Texts.back());
  EXPECT_FALSE(AnyFatal());
}

// GetECombat as a table: in each waiting state the type it takes; any other type is taken out of the
// slot through the reject path and the wait goes on.
TEST_F(CombatWindowTest, EachStateTakesOnlyItsMessages) {
  RecordingComms comms;
  Drive().Call([] { AutoFireSelect = 0; });
  OpenWaitingDefender();
  ASSERT_EQ(State(), CombatStateWait);
  struct Case {
    std::uint16_t state;
    std::uint16_t type;
  } refused[] = {{CombatStateWait, MsgUnitFire},       {CombatStateWait, MsgStepLoss},
                 {CombatStateGetHits, MsgUnitFire},    {CombatStateDefFire, MsgStepLoss},
                 {CombatStateRemoteBattle, MsgBattle}, {CombatStateWaitRepulse, MsgAirStrikeResult},
                 {CombatStateWaitAttFire, MsgRepulse}, {CombatStateWait, 99},
                 {CombatStateWait, MsgPursuitFire},  // only the PBEM replay takes the echo
                 {CombatStateWait, MsgDieRolls}};    // only the resolver, after a battle
  for (const auto& c : refused) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " type " << c.type);
    comms.Calls.clear();
    Drive().Call([&] {
      Win()->CombatState = c.state;
      SuspendFlag = 0;
      DeliverGameMsg(c.type, {1, 2, 3, 4});
    });
    Settle();
    EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); }));
    EXPECT_EQ(Drive().Get([] { return SuspendFlag.load(); }), 0);
    EXPECT_EQ(State(), c.state);
    ASSERT_FALSE(comms.Calls.empty());
    EXPECT_EQ(comms.Calls.back().rfind("Reject", 0), 0u);
  }
  // In state 11 a battle message is taken and the defending chain starts.
  Drive().Call([] {
    Win()->CombatState = CombatStateWait;
    SuspendFlag = 0;
    BattleRec b;
    b.Hex = {10, 10};
    b.AttSide = SideGerman;
    b.DefSide = SideSoviet;
    b.Required = 1;
    b.Supported = 1;
    b.Defence = 1;
    DeliverGameMsg(MsgBattle, BattleMsg(b));
  });
  Settle();
  EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); }));
  EXPECT_EQ(State(), CombatStatePickDefFire);  // the defender's player picks who fires
  EXPECT_EQ(Drive().Get([] { return SuspendFlag.load(); }), 1);
}

TEST_F(CombatWindowTest, DamagedBattleMessageChangesNothing) {
  RecordingComms comms;
  OpenWaitingDefender();
  Drive().Call([] {
    BattleRec b;
    b.Hex = {10, 10};
    b.AttSide = SideGerman;
    b.DefSide = SideSoviet;
    b.Defence = 4;  // never sent
    DeliverGameMsg(MsgBattle, BattleMsg(b));
  });
  Settle();
  EXPECT_EQ(State(), CombatStateWait);
  EXPECT_EQ(Drive().Get([] { return SuspendFlag.load(); }), 0);
  EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); }));
  EXPECT_EQ(comms.Calls.back().rfind("Reject", 0), 0u);
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][1].Revealed; }), 0);
}

// The three PBEM runs of one battle in one process: the performer chooses it and rolls its dice, the
// other copy fights it with them, the performer replays the results. Both end with the same units.
class CombatPBEMTest : public CombatWindowTest {
 protected:
  void SetUp() override {
    CombatWindowTest::SetUp();
    // After each run the sequencer goes on to a placeholder window, which the next run replaces.
    Drive().Call([] { GameStep = GameStepHQActivation; });
  }
  void DropPlaceholder() {
    Drive().Call([] {
      if (TPhaseWindow* w = PhaseWin) {
        w->Superseded = 1;
        PhaseWin = nullptr;
        PhaseWinExists = 0;
        platform::DeleteWindowObject(w);
      }
      GameStep = GameStepHQActivation;
    });
    Settle();
  }
  RecordingPhaseFactory factory;
  std::vector<SentMsg> Run(std::int16_t mode, int localSide, const std::vector<SentMsg>& feed) {
    DropPlaceholder();
    RecordingComms comms;
    Drive().Call([localSide] {
      PlayMode = ModePBEM;
      LocalSide = static_cast<std::int16_t>(localSide);
      OtherSide = static_cast<std::int16_t>(!localSide);
    });
    Open(mode);
    if (mode == CombatModeSelect) {
      // The performer picks every battle; strikes were allocated before.
      for (int guard = 0; guard < 10 && Win() && State() == CombatStatePickBattle; ++guard) {
        Drive().Call([] {
          const std::int16_t next = NextOfferableBattle(Win()->BattleCursor);
          if (next) {
            Win()->BattleCursor = next;
            Win()->PickBattleHex(BattleTbl[next].Hex);
          }
        });
        Settle();
      }
    }
    for (const SentMsg& m : feed) {
      if (!Win()) break;
      Drive().Call([&m] { DeliverGameMsg(m.Type, m.Data); });
      Settle();
    }
    return comms.Sent;
  }
};

TEST_F(CombatPBEMTest, ThreeRunsEndWithTheSameUnits) {
  static Snapshot start, resolved, replayed;
  static ModelState model;
  Drive().Call([] {
    // A battle with a strike and repulses allowed, and a forced-unsupported one. (No battle grows:
    // the stack layout keeps overstacked units out of a hex the other side holds.)
    HexArray[10][10].HexSide[DirN] = HexsideStraight;
    Place(SideSoviet, 1, {10, 10}, UnitInfantry, 4, 0, false);
    Place(SideSoviet, 2, {10, 10}, UnitInfantry, 3, 0, false);
    for (int i = 1; i <= 4; ++i) Place(SideGerman, i, {10, 10}, i == 1 ? UnitArmor : UnitInfantry, 3);
    TUnitRec* hq = Place(SideGerman, 52, {10, 8}, UnitHQ, 2, 0, false);
    hq->HQActive = 1;
    hq->HQValue = 3;
    HexArray[20][10].City = CitySevastopol;
    HexArray[20][10].Control = SideSoviet;
    Place(SideSoviet, 3, {20, 10}, UnitInfantry, 2, 0, false);
    Place(SideGerman, 6, {20, 10}, UnitInfantry, 2, DirN, false);
    model = gModel;
    Take(start);
  });
  // Run 1: the strike goes to the first battle, then every battle is selected.
  RecordingComms* none = nullptr;
  (void)none;
  std::vector<SentMsg> run1;
  {
    DropPlaceholder();
    RecordingComms comms;
    Drive().Call([] {
      PlayMode = ModePBEM;
      LocalSide = SideGerman;
      OtherSide = SideSoviet;
    });
    Open(CombatModeSelect);
    ASSERT_EQ(State(), CombatStatePickStrikeHQ);
    ClickUnit(Drive().Get([] { return &Units[SideGerman][52]; }));
    Drive().Call([] { Win()->PickAirStrikeHex({10, 10}); });
    Settle();
    Button(IDC_PHASE4);
    for (int guard = 0; guard < 10 && Win() && State() == CombatStatePickBattle; ++guard) {
      Drive().Call([] {
        const std::int16_t next = NextOfferableBattle(Win()->BattleCursor);
        Win()->BattleCursor = next;
        if (next) Win()->PickBattleHex(BattleTbl[next].Hex);
      });
      Settle();
      if (Win() && State() == CombatStateConfirmAttack) Button(IDC_PHASE6);
    }
    EXPECT_FALSE(Drive().Get([] { return Win() != nullptr; }));
    run1 = comms.Sent;
  }
  std::vector<int> types1;
  for (const auto& m : run1) types1.push_back(m.Type);
  EXPECT_EQ(types1,
            (std::vector<int>{MsgAirStrikeMark, MsgBattle, MsgDieRolls, MsgBattle, MsgDieRolls, MsgCombatDone}));
  ASSERT_GE(run1.size(), 3u);
  EXPECT_EQ(run1[1].Data[14], run1[2].Data.size());  // the count message 30 announces
  EXPECT_EQ(run1[2].Data.size(), 4u + 4 + 3 + 3 * 4);
  ASSERT_GE(run1.size(), 4u);
  EXPECT_EQ(run1[1].Data[5], 52);  // the strike goes with the first battle
  EXPECT_EQ(run1[3].Data[9], 1);   // Sevastopol, unsupported: forced at D 3
  EXPECT_EQ(run1[3].Data[7], 3);
  for (const auto& m : run1)
    EXPECT_TRUE(m.Type == MsgDieRolls || m.Type == MsgAirStrikeMark || m.Waited == (m.Type == MsgBattle));
  // The performer's own state after choosing is what both later runs start from.
  Drive().Call([] { gModel = model; });
  const auto run2 = Run(CombatModeResolve, SideSoviet, run1);
  EXPECT_FALSE(Drive().Get([] { return Win() != nullptr; }));
  Drive().Call([] { Take(resolved); });
  std::string diff;
  std::vector<int> types2;
  for (const auto& m : run2) types2.push_back(m.Type);
  ASSERT_FALSE(types2.empty());
  EXPECT_EQ(types2.front(), MsgBattle);
  EXPECT_EQ(run2.front().Data, run1[1].Data);  // the battle echoed unchanged
  EXPECT_FALSE(SameUnits(start, resolved, &diff)) << "the battles changed nothing";
  EXPECT_EQ(types2.back(), MsgCombatDone);
  EXPECT_NE(std::find(types2.begin(), types2.end(), MsgAirStrikeResult), types2.end());
  // Run 3: the performer replays the results.
  Drive().Call([] { gModel = model; });
  auto feed3 = run2;
  feed3.pop_back();  // the resolver's 37 ends its own run; the replay ends on it too
  feed3.push_back(run2.back());
  const auto run3 = Run(CombatModeReplay, SideGerman, feed3);
  EXPECT_FALSE(Drive().Get([] { return Win() != nullptr; }));
  EXPECT_TRUE(run3.empty()) << "the replay sends nothing";
  Drive().Call([] { Take(replayed); });
  EXPECT_TRUE(SameUnits(resolved, replayed, &diff)) << diff;
  EXPECT_FALSE(AnyFatal()) << (Boxes.Texts.empty() ? "" : Boxes.Texts.back());
}

}  // namespace
}  // namespace mgtest

namespace mgtest {
namespace {

// Interactive play: each copy runs its chain and the test plays the other copy's messages.
class CombatInteractiveTest : public CombatWindowTest {
 protected:
  void SetUpBattle(int localSide) {
    Drive().Call([localSide] {
      PlayMode = ModeInteractive;
      LocalSide = static_cast<std::int16_t>(localSide);
      OtherSide = static_cast<std::int16_t>(!localSide);
      Place(SideSoviet, 1, {10, 10}, UnitInfantry, 1, 0, false);
      Place(SideGerman, 1, {10, 10}, UnitInfantry, 2);
    });
  }
  void Deliver(std::uint16_t type, std::vector<std::uint8_t> data) {
    Drive().Call([&] { ASSERT_TRUE(DeliverGameMsg(type, data)); });
    Settle();
  }
  bool Waiting() {
    return Drive().Get([] { return SuspendFlag == 0; });
  }
};

TEST_F(CombatInteractiveTest, PhasingCopyRunsTheAttackingChain) {
  RecordingComms comms;
  SetUpBattle(SideGerman);
  Open(CombatModeLocal);
  PickBattle({10, 10});
  ASSERT_EQ(State(), CombatStateDefFire);
  EXPECT_TRUE(Waiting());
  ASSERT_EQ(comms.SentTypes(), (std::vector<int>{MsgBattle}));
  EXPECT_TRUE(comms.Sent[0].Waited);
  // The defender's copy: its unit fires with one hit.
  const auto fire = static_cast<std::uint8_t>(Drive().Get([] { return GetDefenseFirepower(&Units[0][1]); }));
  Deliver(MsgUnitFire, {0, 1, fire, 1, 0, 0});
  ASSERT_EQ(State(), CombatStateApplyHits);  // the attacker's player takes the loss here
  ClickUnit(Drive().Get([] { return &Units[SideGerman][1]; }));
  ASSERT_GE(comms.Sent.size(), 2u);
  EXPECT_EQ(comms.Sent[1].Type, MsgStepLoss);
  EXPECT_EQ(comms.Sent[1].Data, (std::vector<std::uint8_t>{1, 1, 1, 0}));
  // Then the attacker fires (the automatic pick) and its hits are the defender copy's to take.
  ASSERT_GE(comms.Sent.size(), 3u);
  EXPECT_EQ(comms.Sent[2].Type, MsgUnitFire);
  const int hits = comms.Sent[2].Data[3];
  if (hits > 0) {
    ASSERT_EQ(State(), CombatStateGetHits);
    Deliver(MsgStepLoss, {0, 1, 1, 0});
  }
  EXPECT_EQ(Drive().Get([] { return PhaseWin; }), nullptr);  // the only battle fought
  EXPECT_EQ(comms.SentTypes().back(), MsgCombatDone);
  EXPECT_FALSE(AnyFatal()) << (Boxes.Texts.empty() ? "" : Boxes.Texts.back());
}

TEST_F(CombatInteractiveTest, OtherCopyRunsTheDefendingChainAndClosesOnTheEndMessage) {
  RecordingComms comms;
  SetUpBattle(SideSoviet);
  Open(CombatModeLocal);
  ASSERT_EQ(State(), CombatStateWait);
  BattleRec b;
  b.Hex = {10, 10};
  b.Required = 1;
  b.AttSide = SideGerman;
  b.DefSide = SideSoviet;
  b.Defence = 2;
  Deliver(MsgBattle, BattleMsg(b));
  // Its defender fires by itself (the automatic pick) and the attacker's copy takes the hits.
  ASSERT_FALSE(comms.Sent.empty());
  EXPECT_EQ(comms.Sent[0].Type, MsgUnitFire);
  if (comms.Sent[0].Data[3] > 0) {
    ASSERT_EQ(State(), CombatStateGetHits);
    Deliver(MsgStepLoss, {1, 1, 1, 0});
  }
  ASSERT_EQ(State(), CombatStateWaitAttFire);
  const auto fire = static_cast<std::uint8_t>(Drive().Get([] { return GetAttackFirepower(&Units[1][1]); }));
  Deliver(MsgUnitFire, {1, 1, fire, 2, 0, 0});  // two hits at D 2: one step
  ASSERT_EQ(State(), CombatStateApplyHits);
  ClickUnit(Drive().Get([] { return &Units[SideSoviet][1]; }));
  EXPECT_EQ(comms.Sent.back().Data, (std::vector<std::uint8_t>{0, 1, 1, 0}));
  EXPECT_EQ(Drive().Get([] { return Units[SideSoviet][1].Status; }), StatusEliminated);
  ASSERT_EQ(State(), CombatStateWait);
  EXPECT_TRUE(Waiting());
  Deliver(MsgCombatDone, {0, 0});
  EXPECT_EQ(Drive().Get([] { return PhaseWin; }), nullptr);
  EXPECT_NE(comms.SentTypes().back(), MsgCombatDone);  // the other copy does not send the end
  EXPECT_FALSE(AnyFatal()) << (Boxes.Texts.empty() ? "" : Boxes.Texts.back());
}

// The copy that waits for the battles (the live defender, the PBEM resolver) clears the attackers'
// new-battle marks as the phasing copy's battle table does, so the two copies' units stay alike.
TEST_F(CombatWindowTest, TheWaitingCopyClearsTheAttackersNewBattleMarks) {
  struct Row {
    std::int16_t Play, Mode;
  };
  for (const Row row : {Row{ModeInteractive, CombatModeLocal}, Row{ModePBEM, CombatModeResolve}}) {
    RecordingComms comms;
    Drive().Call([row] {
      PlayMode = row.Play;
      LocalSide = OtherSide = SideSoviet;
      Place(SideSoviet, 1, {10, 10}, UnitInfantry, 2, 0, false);
      Place(SideGerman, 1, {10, 10});
      Place(SideGerman, 2, {12, 12});  // no battle: its mark stays
    });
    ASSERT_TRUE(Drive().Get([] { return Units[SideGerman][1].NewBattle != 0; }));
    Open(row.Mode);
    EXPECT_EQ(Drive().Get([] { return int{Units[SideGerman][1].NewBattle}; }), 0) << row.Play;
    EXPECT_EQ(Drive().Get([] { return int{Units[SideGerman][2].NewBattle}; }), 1) << row.Play;
    Drive().Call([] {
      if (PhaseWin) {
        Quitting = 1;
        PhaseWin->CloseWindow(0);
        Quitting = 0;
      }
    });
    Settle();
  }
}

}  // namespace
}  // namespace mgtest

namespace mgtest {
namespace {

// A repulse goes back across the entry side; a full entry hex eliminates the unit, which then stands
// in no list, and it absorbs the pending hits up to its steps.
TEST_F(CombatInteractiveTest, RepulseIntoAFullHexEliminatesTheUnitAndAbsorbsHits) {
  RecordingComms comms;
  const THexPos hex{10, 10};
  Drive().Call([hex] {
    PlayMode = ModeInteractive;
    LocalSide = SideGerman;
    OtherSide = SideSoviet;
    HexArray[hex.Col][hex.Row].HexSide[DirN] = HexsideStraight;  // repulses allowed
    Place(SideSoviet, 1, hex, UnitInfantry, 3, 0, false);
    Place(SideGerman, 1, hex, UnitArmor, 3);
    Place(SideGerman, 2, hex, UnitInfantry, 2);
    const THexPos north = HexArray[hex.Col][hex.Row].Neighbor[DirN];
    for (int i = 0; i < 4; ++i) Place(SideGerman, 10 + i, north, UnitInfantry, 2, 0, false);
  });
  Open(CombatModeLocal);
  PickBattle(hex);
  ASSERT_EQ(State(), CombatStateDefFire);
  const auto fire = static_cast<std::uint8_t>(Drive().Get([] { return GetDefenseFirepower(&Units[0][1]); }));
  Deliver(MsgUnitFire, {0, 1, fire, 1, 2, 0});  // 1 hit and 2 repulses
  ASSERT_EQ(State(), CombatStatePickRepulse);
  ClickUnit(Drive().Get([] { return &Units[SideGerman][1]; }));  // not the weakest
  EXPECT_STREQ(Drive().Get([] { return static_cast<const char*>(ErrText); }), "Must be weakest unit");
  ClickUnit(Drive().Get([] { return &Units[SideGerman][2]; }));
  ASSERT_GE(comms.Sent.size(), 2u);
  const THexPos north = Drive().Get([hex] { return HexArray[hex.Col][hex.Row].Neighbor[DirN]; });
  EXPECT_EQ(comms.Sent[1].Type, MsgRepulse);
  EXPECT_EQ(comms.Sent[1].Data,
            (std::vector<std::uint8_t>{1, 2, std::uint8_t(north.Col), std::uint8_t(north.Row), 1, 1}));
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][2].Status; }), StatusEliminated);
  EXPECT_EQ(Drive().Get([hex] { return HexStacks[hex.Col][hex.Row].Count[SideGerman]; }), 1);
  EXPECT_EQ(Drive().Get([north] { return HexStacks[north.Col][north.Row].Count[SideGerman]; }), 4);
  EXPECT_EQ(Drive().Get([] { return BattleTbl[1].AttHits; }), 0);  // the hit went with it
  // The second repulse takes the last attacker in the list: eliminated too, and the battle ends.
  ASSERT_EQ(State(), CombatStatePickRepulse);
  ClickUnit(Drive().Get([] { return &Units[SideGerman][1]; }));
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][1].Status; }), StatusEliminated);
  EXPECT_EQ(Drive().Get([] { return PhaseWin; }), nullptr);
  EXPECT_EQ(comms.SentTypes(), (std::vector<int>{MsgBattle, MsgRepulse, MsgRepulse, MsgCombatDone}));
  EXPECT_FALSE(AnyFatal()) << (Boxes.Texts.empty() ? "" : Boxes.Texts.back());
}

TEST_F(CombatWindowTest, HQsLoseAStepAndGoInactiveAtThePhaseEnd) {
  Drive().Call([] {
    for (int i = 52; i <= 55; ++i) {
      TUnitRec* hq = Place(SideGerman, i, {static_cast<std::int16_t>(i - 40), 3}, UnitHQ, i == 52 ? 0 : 1, 0, false);
      hq->HQActive = 1;
      hq->HQValue = 2;
      hq->AirStrike = 1;
    }
    Units[SideGerman][55].HQBlitz = 1;
  });
  Open(CombatModeLocal);  // no battles: the end of the phase follows at once
  EXPECT_EQ(Drive().Get([] { return PhaseWin; }), nullptr);
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][52].Status; }), StatusEliminated);  // 0 steps
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][53].Steps; }), 0);                  // stays on the map
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][53].Status; }), StatusOnMap);
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][53].HQActive; }), 0);
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][53].AirStrike; }), 0);
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][55].HQActive; }), 1);  // a blitzing HQ stays active
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][55].Steps; }), 0);
}

// The resolver's record after a battle must be that battle's dice: of its count, each 1 to 6. Any other
// record is refused and the PBEM run ends (exit code 11) with nothing fought or echoed; the dice that
// pass start the battle and echo its record.
struct ResolverRecordRow {
  const char* name;
  std::uint16_t type;
  std::vector<std::uint8_t> data;
  bool fought;
  const char* box;  // the box that names the fault first, or null
};

class ResolverRecordTest : public CombatWindowTest, public ::testing::WithParamInterface<ResolverRecordRow> {};

TEST_P(ResolverRecordTest, OnlyTheBattlesDiceStartIt) {
  const ResolverRecordRow& row = GetParam();
  RecordingComms comms;
  Drive().Call([] {
    PlayMode = ModePBEM;
    LocalSide = SideSoviet;
    OtherSide = SideGerman;
    Place(SideSoviet, 1, {10, 10}, UnitInfantry, 2, 0, false);
    Place(SideGerman, 1, {10, 10});
  });
  Open(CombatModeResolve);
  ASSERT_EQ(State(), CombatStateWait);
  BattleRec b;
  b.Hex = {10, 10};
  b.AttSide = SideGerman;
  b.DefSide = SideSoviet;
  b.Defence = 1;
  b.DiceCount = 8;
  const std::vector<std::uint8_t> v = BattleMsg(b);
  Drive().Call([&] { DeliverGameMsg(MsgBattle, v); });
  Settle();
  ASSERT_TRUE(comms.Sent.empty()) << "the battle waits for its dice";
  Drive().Call([&] { DeliverGameMsg(row.type, row.data); });
  Settle();
  const auto pbemBox = std::find_if(Boxes.Texts.begin(), Boxes.Texts.end(),
                                    [](const std::string& t) { return t.rfind("PBEM Mode: ", 0) == 0; });
  if (row.fought) {
    ASSERT_FALSE(comms.Sent.empty());
    EXPECT_EQ(comms.Sent[0].Type, MsgBattle);
    EXPECT_EQ(comms.Sent[0].Data, v);
    EXPECT_EQ(pbemBox, Boxes.Texts.end());
    EXPECT_FALSE(Drive().Finished());
    return;
  }
  if (row.box) {
    EXPECT_NE(std::find(Boxes.Texts.begin(), Boxes.Texts.end(), row.box), Boxes.Texts.end());
  }
  const std::string reject = "Reject ";
  EXPECT_NE(std::find_if(comms.Calls.begin(), comms.Calls.end(),
                         [&](const std::string& c) {
                           return c.rfind(reject, 0) == 0 &&
                                  c.find(" " + std::to_string(row.type) + " " + std::to_string(row.data.size())) !=
                                      std::string::npos;
                         }),
            comms.Calls.end());
  EXPECT_TRUE(comms.Sent.empty()) << "nothing fought, nothing echoed";
  ASSERT_NE(pbemBox, Boxes.Texts.end());
  EXPECT_NE(pbemBox->find("message " + std::to_string(row.type) + " is not valid"), std::string::npos) << *pbemBox;
  Drive().RunUntil([] { return false; }, 10);
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 11);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ResolverRecordTest,
    ::testing::Values(
        ResolverRecordRow{"UnitFire", MsgUnitFire, {0, 1, 1, 0, 0, 0}, false, "Fatal Error: DieRollMsg [34] [6]"},
        ResolverRecordRow{"TooFewDice", MsgDieRolls, {1, 2, 3}, false, nullptr},
        ResolverRecordRow{"DieOfSeven", MsgDieRolls, {1, 2, 3, 4, 5, 6, 1, 7}, false, nullptr},
        ResolverRecordRow{"DieOfZero", MsgDieRolls, {0, 2, 3, 4, 5, 6, 1, 2}, false, nullptr},
        ResolverRecordRow{"TheBattlesDice", MsgDieRolls, {1, 2, 3, 4, 5, 6, 1, 2}, true, nullptr}),
    [](const ::testing::TestParamInfo<ResolverRecordRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mgtest

namespace mgtest {
namespace {

TEST_F(CombatWindowTest, QuitInTheMiddleOfABattleLeavesNoFrameBehind) {
  Drive().Call([] {
    AutoFireSelect = 0;
    Place(SideSoviet, 1, {10, 10}, UnitInfantry, 1, 0, false);
    Place(SideGerman, 1, {10, 10}, UnitInfantry, 3);
    Place(SideSoviet, 2, {14, 10}, UnitInfantry, 1, 0, false);
    Place(SideGerman, 2, {14, 10}, UnitInfantry, 3);
  });
  Open(CombatModeLocal);
  PickBattle({10, 10});
  ASSERT_NE(Drive().Get([] { return HexFrameColor[10][10]; }), HBRUSH{0});
  Drive().Call([] {
    Quitting = 1;
    PhaseWin->CloseWindow(0);
  });
  Settle();
  // The window is gone (its object goes with the main window at the end of the program): the map
  // holds no brush of it any more.
  EXPECT_EQ(Drive().Get([] { return PhaseWin ? PhaseWin->HWindow : HWND{0}; }), HWND{0});
  EXPECT_EQ(Drive().Get([] { return HexFrameColor[10][10]; }), HBRUSH{0});
  Drive().Call([] { Quitting = 0; });
}

TEST_F(CombatInteractiveTest, ForcedUnsupportedBattleFightsNoStrikeOnEitherCopy) {
  RecordingComms comms;
  const THexPos hex{10, 10};
  Drive().Call([hex] {
    PlayMode = ModeInteractive;
    LocalSide = SideGerman;
    OtherSide = SideSoviet;
    // A fortress held by the defender (D 3) attacked without command: D 4, forced to 3 unsupported.
    HexArray[hex.Col][hex.Row].City = CityLeningrad;
    HexArray[hex.Col][hex.Row].Control = SideSoviet;
    Place(SideSoviet, 1, hex, UnitInfantry, 2, 0, false);
    Place(SideGerman, 1, hex, UnitInfantry, 2);
    TUnitRec* hq = Place(SideGerman, 52, {10, 8}, UnitHQ, 2, 0, false);
    hq->Flags = UnitFlagSupreme;  // a supreme HQ gives no command
    hq->HQActive = 1;
    hq->HQValue = 4;
  });
  Open(CombatModeLocal);
  ASSERT_EQ(State(), CombatStatePickStrikeHQ);
  ClickUnit(Drive().Get([] { return &Units[SideGerman][52]; }));
  Drive().Call([hex] { Win()->PickAirStrikeHex(hex); });
  Settle();
  EXPECT_EQ(Drive().Get([hex] { return AirStrikeMarks[hex.Col][hex.Row]; }), 2);
  Button(IDC_PHASE4);
  PickBattle(hex);
  // 36, then 30 and straight to the defender's fire: no 31 is sent or awaited.
  EXPECT_EQ(comms.SentTypes(), (std::vector<int>{MsgAirStrikeMark, MsgBattle}));
  EXPECT_EQ(comms.Sent[1].Data[9], 1);  // forced unsupported
  EXPECT_EQ(comms.Sent[1].Data[5], 52);
  EXPECT_EQ(State(), CombatStateDefFire);
  EXPECT_EQ(Drive().Get([hex] { return AirStrikeMarks[hex.Col][hex.Row]; }), 0);
}

TEST_F(CombatInteractiveTest, TheAutomaticFirePickIsNeverDroppedByTheClickGuard) {
  RecordingComms comms;
  SetUpBattle(SideSoviet);
  Open(CombatModeLocal);
  BattleRec b;
  b.Hex = {10, 10};
  b.Required = 1;
  b.AttSide = SideGerman;
  b.DefSide = SideSoviet;
  b.Defence = 1;
  const std::vector<std::uint8_t> v = BattleMsg(b);
  // Another click is being handled (its box pumps messages) when the automatic pick arrives.
  Drive().Call([&] {
    DeliverGameMsg(MsgBattle, v);
    Win()->UnitClickBusy = 1;
  });
  Settle();
  ASSERT_FALSE(comms.Sent.empty());
  EXPECT_EQ(comms.Sent[0].Type, MsgUnitFire);
}

}  // namespace
}  // namespace mgtest

namespace mgtest {
namespace {

TEST_F(CombatWindowTest, ABattleHexWithoutADefenderEndsAfterTheBox) {
  Drive().Call([] {
    VerifyUnsupportedAttacks = 0;
    Place(SideGerman, 1, {5, 5}, UnitInfantry, 2, DirN, false);
    HexArray[5][5].Battle = 1;  // damaged: no defender in the list
  });
  Open(CombatModeLocal);
  PickBattle({5, 5});
  EXPECT_NE(std::find(Boxes.Texts.begin(), Boxes.Texts.end(), "Fatal Error: Attack: defunit=0 [5] [5]"),
            Boxes.Texts.end());
  EXPECT_EQ(Drive().Get([] { return BattleTbl[1].Done; }), 1);
  EXPECT_EQ(Drive().Get([] { return PhaseWin; }), nullptr);  // its only battle is over: the phase ends
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][1].Steps; }), 2);
}

}  // namespace
}  // namespace mgtest

namespace mgtest {
namespace {

// The sequencer's combat step makes this window through the factory, after the battle marks of the
// turn: units that entered the battle this turn make it required.
TEST_F(CombatWindowTest, TheSequencersCombatStepOpensIt) {
  Drive().Call([] {
    Place(SideSoviet, 1, {10, 10}, UnitInfantry, 2, 0, false);
    TUnitRec* g = Place(SideGerman, 1, {10, 10}, UnitInfantry, 2, DirN, false);
    g->BattleEntered = 1;
    GameStep = GameStepCombat;
    MainWn->PostMessage(WM_NEXTPHASE);
  });
  Settle();
  ASSERT_TRUE(Drive().Get([] { return Win() != nullptr; }));
  EXPECT_EQ(Drive().Get([] { return Win()->Mode; }), CombatModeLocal);
  EXPECT_EQ(Drive().Get([] { return Win()->CombatNumber; }), 1);
  EXPECT_EQ(Drive().Get([] { return int{Win()->Blitz}; }), 0);
  EXPECT_EQ(State(), CombatStatePickBattle);
  EXPECT_EQ(Drive().Get([] { return BattleTbl[1].Required; }), 1);
  EXPECT_EQ(Drive().Get([] { return GameStep; }), GameStepBlitzMovement);
}

// The other copy shows the strikes the phasing copy allocates, and takes them back with it.
TEST_F(CombatWindowTest, OtherCopyMarksAndUnmarksTheStrikes) {
  RecordingComms comms;
  OpenWaitingDefender();
  ASSERT_EQ(State(), CombatStateWait);
  Drive().Call([] { DeliverGameMsg(MsgAirStrikeMark, {3, 10, 10}); });
  Settle();
  EXPECT_EQ(Drive().Get([] { return AirStrikeMarks[10][10]; }), 3);
  EXPECT_EQ(Drive().Get([] { return SuspendFlag.load(); }), 0);
  Drive().Call([] { DeliverGameMsg(MsgAirStrikeMark, {0, 10, 10}); });
  Settle();
  EXPECT_EQ(Drive().Get([] { return AirStrikeMarks[10][10]; }), 0);
  Drive().Call([] { DeliverGameMsg(MsgAirStrikeMark, {3, 29, 10}); });  // off the map
  Settle();
  EXPECT_EQ(comms.Calls.back().rfind("Reject", 0), 0u);
  EXPECT_EQ(State(), CombatStateWait);
}

}  // namespace
}  // namespace mgtest

namespace mgtest {
namespace {

TEST_F(CombatInteractiveTest, TheDefendingCopyAwaitsNoStrikeOfAForcedUnsupportedBattle) {
  RecordingComms comms;
  Drive().Call([] { AutoFireSelect = 0; });
  SetUpBattle(SideSoviet);
  Drive().Call([] {
    TUnitRec* hq = &Units[SideGerman][52];
    hq->Type = UnitHQ;
    hq->HQActive = 1;
    hq->HQValue = 4;
    AUHex(hq, {10, 8});
    AirStrikeMarks[10][10] = 2;
  });
  Open(CombatModeLocal);
  BattleRec b;
  b.Hex = {10, 10};
  b.Required = 1;
  b.AttSide = SideGerman;
  b.DefSide = SideSoviet;
  b.StrikeHQ = 52;
  b.ForcedUnsupported = 1;
  b.Defence = 3;
  Deliver(MsgBattle, BattleMsg(b));
  EXPECT_EQ(State(), CombatStatePickDefFire);  // not state 12, waiting for a 31 that never comes
  EXPECT_EQ(Drive().Get([] { return AirStrikeMarks[10][10]; }), 0);
}

TEST_F(CombatWindowTest, TheResolverAppliesThePendingPursuitHits) {
  Drive().Call([] {
    PlayMode = ModePBEM;
    LocalSide = SideSoviet;
    OtherSide = SideGerman;
    Place(SideGerman, 7, {12, 12}, UnitInfantry, 3, 0, false);
    PendingPursuitHits[7] = 2;
  });
  Open(CombatModeResolve);
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][7].Steps; }), 1);
  EXPECT_EQ(Drive().Get([] { return PendingPursuitHits[7]; }), 2);  // kept: one resolve per run
  Drive().Call([] { ClearPendingPursuitHits(); });
}

}  // namespace
}  // namespace mgtest

namespace mgtest {
namespace {

TEST_F(CombatWindowTest, TheReplayTakesTheResolversPursuitFireEcho) {
  RecordingComms comms;
  Drive().Call([] {
    PlayMode = ModePBEM;
    LocalSide = SideGerman;
    OtherSide = SideSoviet;
    Place(SideGerman, 7, {12, 12}, UnitInfantry, 3, 0, false);
  });
  Open(CombatModeReplay);
  ASSERT_EQ(State(), CombatStateWait);
  Drive().Call([] { DeliverGameMsg(MsgPursuitFire, {1, 7, 2, 0}); });
  Settle();
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][7].Steps; }), 1);
  EXPECT_EQ(State(), CombatStateWait);
  EXPECT_EQ(Drive().Get([] { return SuspendFlag.load(); }), 0);
  Drive().Call([] { DeliverGameMsg(MsgPursuitFire, {1, 7, 17, 0}); });  // more hits than pursuit fire's dice
  Settle();
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][7].Steps; }), 1);
  // Refused: the replay of a file that does not hold together ends the PBEM run.
  EXPECT_NE(std::find_if(comms.Calls.begin(), comms.Calls.end(),
                         [](const std::string& c) { return c.rfind("Reject ", 0) == 0 && c.find(" 11 4") != std::string::npos; }),
            comms.Calls.end());
  ASSERT_FALSE(Boxes.Texts.empty());
  EXPECT_EQ(Boxes.Texts.back().rfind("PBEM Mode: ", 0), 0u) << Boxes.Texts.back();
  Drive().RunUntil([] { return false; }, 10);
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 11);
}

}  // namespace
}  // namespace mgtest

namespace mgtest {
namespace {

// The echo of pursuit fire that took more steps than the unit has eliminates it; an echo of a unit
// eliminated since (an HQ of no steps mobilized out of its battle) is passed over. Neither ends the run.
TEST_F(CombatWindowTest, TheReplayTakesAnEchoThatEliminatesOrFindsTheUnitGone) {
  RecordingComms comms;
  Drive().Call([] {
    PlayMode = ModePBEM;
    LocalSide = SideGerman;
    OtherSide = SideSoviet;
    Place(SideGerman, 7, {12, 12}, UnitInfantry, 2, 0, false);
    Place(SideGerman, 55, {14, 12}, UnitHQ, 0, 0, false);
    RUFHex(&Units[SideGerman][55]);
    EliminateUnit(&Units[SideGerman][55]);
  });
  Open(CombatModeReplay);
  ASSERT_EQ(State(), CombatStateWait);
  Drive().Call([] { DeliverGameMsg(MsgPursuitFire, {1, 7, 4, 0}); });
  Settle();
  EXPECT_EQ(Drive().Get([] { return int{Units[SideGerman][7].Status}; }), StatusEliminated);
  Drive().Call([] { DeliverGameMsg(MsgPursuitFire, {1, 55, 0, 0}); });
  Settle();
  EXPECT_EQ(State(), CombatStateWait);
  EXPECT_EQ(std::find_if(comms.Calls.begin(), comms.Calls.end(),
                         [](const std::string& c) { return c.rfind("Reject ", 0) == 0; }),
            comms.Calls.end());
  EXPECT_FALSE(Drive().Finished());
}

TEST_F(CombatWindowTest, ARoutineCalledInAModeItDoesNotServeSaysSoAndGoesOn) {
  Drive().Call([] {
    PlayMode = ModePBEM;
    LocalSide = SideGerman;
    OtherSide = SideSoviet;
  });
  Open(CombatModeReplay);
  Drive().Call([] { Win()->ChkCombatMode("GFU", 1); });
  Settle();
  EXPECT_NE(std::find(Boxes.Texts.begin(), Boxes.Texts.end(), "GFU: Disallowed mode : 3"), Boxes.Texts.end());
  EXPECT_EQ(State(), CombatStateWait);
}

}  // namespace
}  // namespace mgtest
