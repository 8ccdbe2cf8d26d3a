// The mobilization window on the campaign start: an HQ chosen and moved by land, a supreme HQ by rail
// or sea when it cannot walk, the step it costs, the take-back, "Next HQ", the end of the phase; the
// other copy's replay and its refusals.
#include <gtest/gtest.h>

#include "model/HexEntry.h"
#include "model/HexRules.h"
#include "model/MoveMessages.h"
#include "model/PathSearch.h"
#include "phases/HQMobPhase.h"
#include "phases/MoveChecks.h"
#include "phases/PhaseFactory.h"
#include "platform/drive/DialogDriver.h"
#include "tests/game/phases/support/PhaseGame.h"

namespace {

using mgtest::FirstDifference;
using mgtest::StateBytes;

// The cast is unchecked, so it holds just while the open phase is the mobilization one; the tests
// call it after Open(MakeHQMobPhase).
THQMobPhase* Mob() {
  return static_cast<THQMobPhase*>(PhaseWin);
}

constexpr int OKH = 52;  // the supreme HQ, in a Baltic port on the railway

// Game and clicks for the mobilizing side. The helpers work on the live unit records, so a test
// chooses an HQ with Select, takes a target from LandTarget, clicks it and calls Finish before it
// reads the result.
class MobilizationPhase : public mgtest::PhaseGame {
 protected:
  // A reference into the live table: a write through it changes the game, and its address can be
  // compared with the unit the window blinks.
  static TUnitRec& HQ(int i = AGNorth) { return Units[SideGerman][i]; }
  // A hex next to the HQ with room, that it reaches by land.
  THexPos LandTarget(int i = AGNorth) {
    // Tries directions 1 to 6 in order and gives the first hex that passes. With none it gives an
    // empty position, which the callers catch with IsOnMap, as a click there would prove nothing.
    return Drive().Get([i] {
      const TUnitRec& u = HQ(i);
      for (int d = 1; d <= 6; ++d) {
        const THexPos n = HexArray[u.Hex.Col][u.Hex.Row].Neighbor[d];
        if (!IsOnMap(n) || HexStacks[n.Col][n.Row].Count[SideSoviet] ||
            HexStacks[n.Col][n.Row].Count[SideGerman] >= HexStackLimit(n) ||
            (HexArray[n.Col][n.Row].BaseTerrain & TerrainExitBox))
          continue;
        // The flags and counts above rule out hexes that could never do; the path search then has
        // the last word, and any result but MoveReached sends the loop on to the next direction.
        TMoveRequest q;
        q.Side = SideGerman;
        q.Unit = u.Uid;
        q.Target = n;
        mvRoutine(&q, 0);
        if (q.Result == MoveReached) return n;
      }
      return THexPos{};
    });
  }
  // Chooses the HQ and checks that the window now asks for a hex. A failed ASSERT here leaves just
  // this helper, so the calling test still goes on.
  void Select(int i = AGNorth) {
    ClickUnit(Drive().Get([i] { return HQ(i); }));
    ASSERT_EQ(Msg1(), "Select destination") << Err();
  }
  // The take-back goes to the main window as a menu command, not to the phase window, and Finish
  // lets it run to its end before the test looks at the state.
  void TakeBack() {
    Drive().Call([] { MainWn->PostMessage(WM_COMMAND, CM_TAKEBACK, 0); });
    Finish();
  }
};

TEST_F(MobilizationPhase, MobilizeByLandCostsAStepAndTakesBack) {
  Open(MakeHQMobPhase);
  EXPECT_EQ(Drive().Get([] { return std::string(TitlePhaseText); }), "German HQ Mobilization");
  EXPECT_EQ(Msg1(), "Select HQ to mobilize");
  EXPECT_NE(PhaseButton(IDC_ENDPHASE), HWND{0});
  EXPECT_NE(PhaseButton(IDC_PHASE3), HWND{0}) << "Next HQ";
  ClickButton(IDC_PHASE3);
  // Compared by address: the blinking unit must be this very record in Units, not one equal to it.
  EXPECT_EQ(Drive().Get([] { return BlinkUnit; }), &HQ()) << "Next HQ shows the HQ, blinking";
  EXPECT_TRUE(Drive().Get([] { return BlinkLimited != 0; })) << "a few times";
  EXPECT_EQ(Msg1(), "Select HQ to mobilize") << "and does not choose it";
  Drive().RunUntilIdle(300);
  SaveScreen("phases", "mob-select");

  // Taken before the HQ is chosen, so the comparison after the take-back also catches anything
  // that the selection itself leaves behind.
  const auto before = Drive().Get([] { return StateBytes(); });
  Select();
  // With an HQ chosen the panel offers Cancel in place of End Phase and Next HQ, so the phase
  // can't be ended from the panel halfway through a move.
  EXPECT_EQ(PhaseButton(IDC_ENDPHASE), HWND{0});
  EXPECT_EQ(PhaseButton(IDC_PHASE3), HWND{0});
  EXPECT_NE(PhaseButton(IDC_PHASECANCEL), HWND{0});
  Drive().RunUntilIdle(300);
  SaveScreen("phases", "mob-destination");

  const THexPos target = LandTarget();
  ASSERT_TRUE(IsOnMap(target));
  ClickHex(target);
  Finish();
  EXPECT_TRUE(Drive().Get([&] { return HQ().Hex == target; })) << Err();
  // The three marks of a mobilized HQ: no longer active, MobState 1, and one step gone, from 3 to
  // 2. The take-back below must reverse them together.
  EXPECT_EQ(Drive().Get([] { return HQ().HQActive; }), 0);
  EXPECT_EQ(Drive().Get([] { return HQ().MobState; }), 1);
  EXPECT_EQ(Drive().Get([] { return HQ().Steps; }), 2);
  EXPECT_EQ(PhaseButton(IDC_PHASE3), HWND{0}) << "no HQ left to mobilize";
  ASSERT_FALSE(comms.Sent.empty());
  EXPECT_EQ(comms.Sent.back().Type, MsgUnitMove);

  TakeBack();
  // Compares the whole saved state rather than the HQ's fields, so a stack, a count or a flag that
  // the take-back forgot shows up too.
  EXPECT_EQ(FirstDifference(before, Drive().Get([] { return StateBytes(); })), "");
  EXPECT_EQ(comms.Sent.back().Type, MsgUndoMove);
  EXPECT_NE(PhaseButton(IDC_PHASE3), HWND{0}) << "Next HQ again";

  // Ending: no question; HQs left get MobState 2 and stay active.
  const HWND w = Drive().Get([] { return PhaseWin->HWindow; });
  // The handle was read first because PhaseWin may name another window, or none, once the phase
  // has ended; the old handle is what must be gone.
  Drive().Call([&] { ::PostMessage(w, WM_ENDPHASE, 0, 0); });
  Drive().Settle();
  EXPECT_FALSE(Drive().Exists(w));
  // The text after << is built just when the check fails, so front() is not reached on an empty
  // list.
  EXPECT_TRUE(mgtest::Boxes.Texts.empty()) << mgtest::Boxes.Texts.front();
  EXPECT_FALSE(factory.Made.empty()) << "the sequencer went on";
  EXPECT_EQ(comms.Sent.back().Type, MsgMobDone);
  // MobState 2 marks an HQ passed over at the end of the phase, against 1 for one that mobilized;
  // the earlier take-back is why this HQ counts as left over.
  EXPECT_EQ(Drive().Get([] { return HQ().MobState; }), 2);
  EXPECT_EQ(Drive().Get([] { return HQ().HQActive; }), 1);
}

// The HQ's move waits for the answer to the message before; a take-back or the end of the phase in
// that wait waits for it: the step is lost once and the other copy gets the move first.
TEST_F(MobilizationPhase, NothingBreaksIntoAMobilizationWhileItIsSent) {
  Open(MakeHQMobPhase);
  Select();
  const THexPos target = LandTarget();
  ASSERT_TRUE(IsOnMap(target));
  // Runs inside the send of the move. It posts both a take-back and the end of the phase, the two
  // commands that could upset a move half done.
  comms.DuringSend = [](std::uint16_t) {
    MainWn->PostMessage(WM_COMMAND, CM_TAKEBACK, 0);
    ::PostMessage(PhaseWin->HWindow, WM_ENDPHASE, 0, 0);
    // Empties the queue here, so that both posted commands are dispatched while the send is still
    // under way and not after it, when they would test nothing.
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  ClickHex(target);
  Finish();
  EXPECT_TRUE(Drive().Get([&] { return HQ().Hex == target; })) << Err();
  EXPECT_EQ(Drive().Get([] { return HQ().Steps; }), 2);
  EXPECT_EQ(Drive().Get([] { return HQ().MobState; }), 1);
  // Exactly one message: neither the take-back nor the end of the phase got through during the
  // send.
  EXPECT_EQ(comms.SentTypes(), std::vector<int>{MsgUnitMove});
  EXPECT_TRUE(Drive().Get([] { return PhaseWin != nullptr && PhaseWin->HWindow != 0; })) << "the phase goes on";
  TakeBack();
  EXPECT_EQ(comms.SentTypes(), (std::vector<int>{MsgUnitMove, MsgUndoMove}));
  // Back to the full 3 steps: the step was taken once (3 to 2), and one take-back returns it.
  EXPECT_EQ(Drive().Get([] { return HQ().Steps; }), 3);
}

// An HQ of 1 step ends at 0 and stays; one of 0 steps is eliminated at its destination, for good.
TEST_F(MobilizationPhase, StepLoss) {
  // One start strength and what must come of it. StepsAfter is not looked at when the HQ is
  // eliminated.
  struct Row {
    int Steps;
    int StepsAfter;
    std::uint16_t Status;
    bool CanUndo;
  };
  // With 2 steps the HQ pays one and has 1; with 1 it pays the last and stays at 0; with 0 it has
  // nothing to pay and is eliminated, which can't be undone.
  for (const Row& row :
       {Row{2, 1, StatusOnMap, true}, Row{1, 0, StatusOnMap, true}, Row{0, 0, StatusEliminated, false}}) {
    SCOPED_TRACE(row.Steps);
    // Set before the phase opens, so the window meets the HQ with this strength from the start.
    Drive().Call([&] { HQ().Steps = static_cast<std::int16_t>(row.Steps); });
    Open(MakeHQMobPhase);
    // Kept for the clean-up, since an eliminated HQ can't be asked afterwards where it stood.
    const THexPos start = Drive().Get([] { return HQ().Hex; });
    Select();
    ClickHex(LandTarget());
    Finish();
    EXPECT_EQ(Drive().Get([] { return HQ().Status; }), row.Status);
    if (row.Status == StatusOnMap) {
      EXPECT_EQ(Drive().Get([] { return HQ().Steps; }), row.StepsAfter);
    }
    EXPECT_EQ(Drive().Get([] { return Mob()->CanUndo(); }), row.CanUndo);
    if (row.CanUndo) TakeBack();
    // Back for the next row.
    Drive().Call([&] {
      // Closing the window would otherwise lead on to the next phase. The flag is cleared straight
      // after, so the next row runs in a normal game.
      Quitting = 1;  // no next phase
      platform::DeleteWindowObject(PhaseWin);
      Quitting = 0;
      TUnitRec& hq = HQ();
      // Just the row with 0 steps needs this: the other two were put back on their hex by the
      // take-back.
      if (hq.Status != StatusOnMap) {
        hq.Status = StatusOnMap;
        hq.Overstacked = 0;
        AUHex(&hq, start);
      }
      hq.HQActive = 1;
      hq.MobState = 0;
    });
    Drive().Settle();
  }
}

// An HQ alone in a battle retreats when it mobilizes: pursuit fire, no question, no take-back.
TEST_F(MobilizationPhase, RetreatDrawsPursuitFireAndCannotBeTakenBack) {
  THexPos hex;
  Drive().Call([&] {
    // Leaves the HQ as the lone unit of its side in a battle and gives the hex of it. The fixed
    // seed makes rand() run through the same numbers in each run.
    hex = EngageAlone(HQ(), HQ().Hex);
    srand(3);
  });
  ASSERT_TRUE(IsOnMap(hex));
  Open(MakeHQMobPhase);
  // Sent straight to the phase window with the record's address, instead of through the map click
  // that Select uses.
  Drive().Call([] { PhaseWin->PostMessage(WM_UNITCLICK, 0, reinterpret_cast<LPARAM>(&HQ())); });
  Drive().Settle();
  ASSERT_EQ(Msg1(), "Select destination") << Err();
  const THexPos target = LandTarget();
  ASSERT_TRUE(IsOnMap(target));
  ClickHex(target);
  Finish();
  // A question would start with "Warning"; rfind with position 0 matches just at the start of the
  // text.
  for (const auto& b : mgtest::Boxes.Texts) EXPECT_EQ(b.rfind("Warning", 0), std::string::npos) << b;
  // Two outcomes are accepted, as the fire may kill the HQ: it has left the battle hex, or it is
  // no longer on the map.
  EXPECT_FALSE(Drive().Get([&] { return HQ().Hex == hex && HQ().Status == StatusOnMap; })) << Err();
  EXPECT_FALSE(Drive().Get([] { return Mob()->CanUndo(); }));
  ASSERT_FALSE(comms.Sent.empty());
  // The fire must be the first message sent, ahead of the move it belongs to.
  EXPECT_EQ(comms.Sent.front().Type, MsgPursuitFire);
}

// The same HQ is sent to three targets in turn: one it can reach by rail, a port it can reach by
// sea, and one that neither way reaches. The take-backs between them let each start from the same
// hex.
TEST_F(MobilizationPhase, SupremeHQGoesByRailOrSeaSpendingNoCommands) {
  Drive().Call([] {
    HQ(OKH).HQActive = 1;
    // Without move points the land search can't carry it, so a successful move must have gone
    // another way.
    HQ(OKH).MovePoints = 0;  // cannot walk at all
  });
  Open(MakeHQMobPhase);
  const auto before = Drive().Get([] { return StateBytes(); });
  const THexPos danzig = CityTable[CityDanzig].Hex;
  // A rail hex farther off that the rail search reaches.
  const THexPos railTarget = Drive().Get([] {
    const TUnitRec& u = HQ(OKH);
    for (int c = 1; c <= MapCols; ++c)
      for (int r = 1; r <= MapRows; ++r) {
        const THexPos t{static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
        // Wants a rail hex at least 3 hexes away, empty and without a city, so that neither a
        // short walk nor a port can explain the arrival.
        if (!(SupplyMap[c][r][SideGerman] & SupplyRail) || HexDistance(u.Hex, t) < 3 || HexArray[c][r].City ||
            HexStacks[c][r].Count[0] || HexStacks[c][r].Count[1] || (HexArray[c][r].BaseTerrain & TerrainExitBox))
          continue;
        TMoveRequest q;
        q.Mode = MoveRail;
        q.Side = SideGerman;
        q.Unit = OKH;
        q.Target = t;
        // The rail flag alone doesn't prove a route from the HQ's hex, so the search itself must
        // agree.
        if (FewestPointsRailSearch(&q)) return t;
      }
    return THexPos{};
  });
  ASSERT_TRUE(IsOnMap(railTarget));

  Select(OKH);
  ClickHex(railTarget);
  Finish();
  EXPECT_TRUE(Drive().Get([&] { return HQ(OKH).Hex == railTarget; })) << Err();
  EXPECT_EQ(Drive().Get([] { return HQ(OKH).RailMoves; }), 1);
  EXPECT_EQ(Drive().Get([] { return SideInfo[SideGerman].SupremeCmds; }), 3);
  // The first byte of a move message carries the way of travel, which the other copy needs to
  // count the move correctly.
  EXPECT_EQ(comms.Sent.back().Data[0], MoveRail);
  TakeBack();
  EXPECT_EQ(FirstDifference(before, Drive().Get([] { return StateBytes(); })), "");

  // Danzig off the railway: by sea, in one zone.
  Drive().Call([&] { SupplyMap[danzig.Col][danzig.Row][SideGerman] &= ~SupplyRail; });
  // Taken anew after the rail flag was cleared, so that the test's own edit can't show up as a
  // difference.
  const auto beforeSea = Drive().Get([] { return StateBytes(); });
  Select(OKH);
  ClickHex(danzig);
  Finish();
  EXPECT_TRUE(Drive().Get([&] { return HQ(OKH).Hex == danzig; })) << Err();
  EXPECT_EQ(Drive().Get([] { return PortUses[CityDanzig]; }), 1);
  EXPECT_EQ(Drive().Get([] { return SideInfo[SideGerman].SupremeCmds; }), 3);
  EXPECT_EQ(comms.Sent.back().Data[0], MoveSea) << "sent as a sea move, so the other copy counts the ports";
  TakeBack();
  EXPECT_EQ(FirstDifference(beforeSea, Drive().Get([] { return StateBytes(); })), "") << "ports and step back";

  // Neither: a hex off the railway that is no port.
  const THexPos nowhere = Drive().Get([] {
    // The hex is friendly, empty and clear, so the missing way there is the one thing left to
    // refuse.
    for (int c = 1; c <= MapCols; ++c)
      for (int r = 1; r <= MapRows; ++r)
        if (!(SupplyMap[c][r][SideGerman] & SupplyRail) && !HexArray[c][r].City &&
            HexArray[c][r].Control == SideGerman && !HexStacks[c][r].Count[0] && !HexStacks[c][r].Count[1] &&
            HexArray[c][r].BaseTerrain == TerrainClear &&
            HexDistance(HQ(OKH).Hex, {static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)}) > 2)
          return THexPos{static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
    return THexPos{};
  });
  ASSERT_TRUE(IsOnMap(nowhere));
  Select(OKH);
  ClickHex(nowhere);
  EXPECT_EQ(Err(), "Unit can't reach target");
}

// The supreme HQ is made active as well as blitzing, so it would be a choice if it were not for
// the blitz.
TEST_F(MobilizationPhase, BlitzingHQIsRefusedAndSkipped) {
  Drive().Call([] {
    HQ(OKH).HQActive = 1;
    HQ(OKH).HQBlitz = 1;
  });
  Open(MakeHQMobPhase);
  ClickUnit(Drive().Get([] { return HQ(OKH); }));
  EXPECT_EQ(Err(), "Blitzing: Can't mobilize");
  // Two HQs are active, so a button that didn't skip would come to the blitzing one within two
  // presses; three also cover the way round.
  for (int i = 0; i < 3; ++i) {
    ClickButton(IDC_PHASE3);
    EXPECT_EQ(Drive().Get([] { return BlinkUnit; }), &HQ()) << "Next HQ passes the blitzing HQ";
  }
}

// The side that looks on: it has no HQ to choose and acts just on the messages delivered to it.
class MobReplay : public mgtest::WatchingCopy {};

TEST_F(MobReplay, ReplaysTheMobilizationAndItsTakeBack) {
  Open(MakeHQMobPhase);
  EXPECT_EQ(Msg1(), "Opponent mobilizing ...");
  SaveScreen("phases", "mob-opponent");
  const auto before = Drive().Get([] { return StateBytes(); });
  // Builds the move as the mobilizing side would: the search fills in the request, which is then
  // encoded to the bytes of the message. Nothing in the game has moved yet.
  const auto move = Drive().Get([] {
    TMoveRequest q;
    q.Side = SideGerman;
    q.Unit = AGNorth;
    q.Target = HexArray[6][5].Neighbor[DirS];
    mvRoutine(&q, 0);
    std::vector<std::uint8_t> b(MsgUnitMoveLen);
    EncodeUnitMoveMsg(q, b.data());
    return b;
  });
  Deliver(MsgUnitMove, move);
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][AGNorth].HQActive; }), 0) << Err();
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][AGNorth].MobState; }), 1);
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][AGNorth].Steps; }), 2);
  // A second move of the same HQ: refused, as it is mobilized.
  comms.Calls.clear();
  // The same bytes as before, so what has changed is the HQ: it is now mobilized. Calls was
  // cleared to show this refusal alone.
  Deliver(MsgUnitMove, move);
  EXPECT_EQ(comms.Calls, std::vector<std::string>{"Reject MobEHQ 12 42"});

  // The replay keeps its own undo record. The test encodes that record as the opponent's
  // take-back, so both sides agree on what is undone.
  TMoveUndoRec r = Drive().Get([] { return Mob()->LastReplayed.Undo; });
  std::vector<std::uint8_t> undo(MsgUndoMoveLen);
  EncodeTo(r, undo.data());
  Deliver(MsgUndoMove, undo);
  EXPECT_EQ(FirstDifference(before, Drive().Get([] { return StateBytes(); })), "");
  // Again: nothing left to take back.
  comms.Calls.clear();
  // A repeated take-back must be refused without touching the state, or the HQ would gain a step
  // it never paid.
  Deliver(MsgUndoMove, undo);
  EXPECT_EQ(comms.Calls, std::vector<std::string>{"Reject MobEHQ 50 25"});
  EXPECT_EQ(FirstDifference(before, Drive().Get([] { return StateBytes(); })), "");

  // Pursuit fire in PBEM: echoed without waiting, kept for combat.
  Drive().Call([] { PlayMode = ModePBEM; });
  Deliver(MsgPursuitFire, {1, FirstCorps, 1, 0});
  ASSERT_EQ(comms.Sent.size(), 1u);
  EXPECT_EQ(comms.Sent[0].Type, MsgPursuitFire);
  EXPECT_FALSE(comms.Sent[0].Waited);
  EXPECT_EQ(Drive().Get([] { return PendingPursuitHits[FirstCorps]; }), 1);
  // Cleared so that the last check of the test speaks of the end of the phase alone, without the
  // echo above.
  comms.Sent.clear();
  Drive().Call([] { PlayMode = ModeInteractive; });

  comms.Calls.clear();
  // One byte is too short for this message and is refused; the window stays open for the two-byte
  // one that follows.
  Deliver(MsgMobDone, {0});
  EXPECT_EQ(comms.Calls, std::vector<std::string>{"Reject MobEHQ 28 1"});
  const HWND w = Drive().Get([] { return PhaseWin->HWindow; });
  Deliver(MsgMobDone, {0, 0});
  EXPECT_FALSE(Drive().Exists(w));
  // The watching copy closes on the opponent's word and sends no end of its own.
  EXPECT_TRUE(comms.Sent.empty());
}

}  // namespace
