// The movement window on the campaign start: a unit chosen and moved by land, rail and sea through the
// window, each move taken back to the byte, the end of the phase with its questions; the other copy's
// replay of moves, pursuit fire and take-backs, and its refusal of malformed messages.
#include <gtest/gtest.h>

#include "display/PromptArea.h"
#include "model/HQCommand.h"
#include "model/HexEntry.h"
#include "model/HexRules.h"
#include "model/MoveMessages.h"
#include "model/PathSearch.h"
#include "model/UnitMove.h"
#include "phases/MVPhase.h"
#include "phases/MoveChecks.h"
#include "phases/PhaseFactory.h"
#include "platform/drive/DialogDriver.h"
#include "platform/gdi/Dc.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/ControlMessages.h"
#include "platform/win/DialogIds.h"
#include "tests/game/phases/support/PhaseGame.h"

namespace {

using mgtest::FirstDifference;
using mgtest::StateBytes;

// The cast is unchecked, so this is valid only while the open phase window is a TMVPhase, that is
// after Open(MakeMVPhase) and before the phase ends.
TMVPhase* MV() {
  return static_cast<TMVPhase*>(PhaseWin);
}

// Targets are found by running the game's own searches on the current state rather than by fixed
// coordinates, so a test must ask for one after its setup has placed the units.
class MovementPhase : public mgtest::PhaseGame {
 protected:
  // A reference to the live record, not a copy: the tests read it inside Drive() calls and compare
  // its address with the phase's selected unit.
  TUnitRec& Corps() { return Units[SideGerman][FirstCorps]; }
  // An open hex next to the unit, with room for it, that it reaches by land.
  THexPos LandTarget() {
    // Tries the neighbours in direction order and takes the first the search reaches. With none it
    // returns a default THexPos, which callers catch with IsOnMap before clicking.
    return Drive().Get([this] {
      const TUnitRec& u = Corps();
      for (int d = 1; d <= 6; ++d) {
        const THexPos n = HexArray[u.Hex.Col][u.Hex.Row].Neighbor[d];
        // IsOnMap must come first, because the position is used as an index into HexStacks right
        // after it. A hex with a Soviet unit would mean a battle, and one at its stack limit has
        // no room.
        if (!IsOnMap(n) || HexStacks[n.Col][n.Row].Count[SideSoviet] ||
            HexStacks[n.Col][n.Row].Count[SideGerman] >= HexStackLimit(n))
          continue;
        // A fresh request for every neighbour, so no path or result of an earlier search is left
        // in the next one.
        TMoveRequest q = mgtest_Request(u, n, MoveLand);
        mvRoutine(&q, 0);

        if (q.Result == MoveReached && !(HexArray[n.Col][n.Row].Terrain & TerrainExitBox)) return n;
      }
      return THexPos{};
    });
  }
  // An empty hex on the German railway three or more hexes off that the unit reaches by rail.
  THexPos RailTarget() {
    return Drive().Get([this] {
      const TUnitRec& u = Corps();
      // Columns and rows count from 1. The scan goes down each column in turn and stops at the
      // first match, so the target is the first in that order, not the nearest.
      for (int c = 1; c <= MapCols; ++c)
        for (int r = 1; r <= MapRows; ++r) {
          const THexPos t{static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
          // The cheap tests come before the path search, which then runs only for empty railway
          // hexes far enough away.
          if (!(SupplyMap[c][r][SideGerman] & SupplyRail) || HexDistance(u.Hex, t) < 3 || HexStacks[c][r].Count[0] ||
              HexStacks[c][r].Count[1] || (HexArray[c][r].BaseTerrain & TerrainExitBox))
            continue;
          TMoveRequest q = mgtest_Request(u, t, MoveRail);
          // Path entry 0 is the start hex, so Cost[PathLen] is the total on arrival. The distance
          // test above measures hexes on the map, this one the cost along the rails, and both must
          // be 3 or more.
          if (FewestPointsRailSearch(&q) && q.Cost[q.PathLen] >= 3) return t;
        }
      return THexPos{};
    });
  }
  // Fills in only what the caller decides; path, cost and result are left for the search to write.
  static TMoveRequest mgtest_Request(const TUnitRec& u, const THexPos& t, std::uint32_t mode) {
    TMoveRequest q;
    q.Mode = mode;
    q.Side = u.Side;
    q.Unit = u.Uid;
    q.Target = t;
    return q;
  }
  void SelectCorps() {
    // The click works from a copy of the record, while the last check compares with the live
    // record's address: the phase must hold the record itself.
    const TUnitRec u = Drive().Get([this] { return Corps(); });
    ClickUnit(u);
    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after
    // the call still run and may fail as well.
    ASSERT_EQ(Msg1(), "Select destination") << Err();
    ASSERT_EQ(Drive().Get([] { return MV()->SelectedUnit; }), &Corps());
  }
  void TakeBack() {
    // The command is posted, not sent, so it has not been handled when Call returns; Finish lets
    // it run to its end before the caller compares anything.
    Drive().Call([] { MainWn->PostMessage(WM_COMMAND, CM_TAKEBACK, 0); });
    Finish();
  }
};

TEST_F(MovementPhase, SelectMoveByLandAndTakeBack) {
  Open(MakeMVPhase);
  EXPECT_EQ(Msg1(), "Select unit to move");
  EXPECT_NE(PhaseButton(IDC_ENDPHASE), HWND{0});
  EXPECT_EQ(PhaseButton(IDC_PHASECANCEL), HWND{0});
  // Taken after Open, so that anything the opening of the phase changes is already in it and the
  // comparison at the end shows only what the move and its take-back left behind.
  const auto before = Drive().Get([] { return StateBytes(); });

  SelectCorps();
  // Choosing a unit swaps the buttons: End of phase goes while a choice is pending, and Cancel
  // comes with the rail and sea toggles.
  EXPECT_EQ(PhaseButton(IDC_ENDPHASE), HWND{0});
  EXPECT_NE(PhaseButton(IDC_PHASECANCEL), HWND{0});
  EXPECT_NE(PhaseButton(IDC_PHASE3), HWND{0}) << "on the railway with commands left";
  EXPECT_NE(PhaseButton(IDC_PHASE4), HWND{0}) << "in a friendly port";
  EXPECT_EQ(Drive().Rect(PhaseButton(IDC_PHASECANCEL)).top - Drive().Rect(PhaseButton(IDC_PHASE3)).top, 56);
  Drive().RunUntilIdle(300);
  SaveScreen("phases", "mv-select");

  // Cancel drops the choice; the same unit again.
  ClickButton(IDC_PHASECANCEL);
  EXPECT_EQ(Msg1(), "Select unit to move");
  SelectCorps();

  const THexPos target = LandTarget();
  ASSERT_TRUE(IsOnMap(target));
  ClickHex(target);
  // Read before Finish, which plays the move out and brings back the first prompt.
  EXPECT_EQ(Msg1(), "Moving...") << "the move is drawn hex by hex";
  SaveScreen("phases", "mv-moving");
  Finish();
  EXPECT_EQ(Msg1(), "Select unit to move");
  // A land move leaves no points, which is why the second click on the unit is refused below. A
  // rail move leaves them.
  EXPECT_TRUE(Drive().Get([&] { return Corps().Hex == target && Corps().MovePoints == 0; }));
  EXPECT_EQ(Drive().Get([] { return SideInfo[SideGerman].SupremeCmds; }), 3) << "in command: no command spent";
  // Stops the test here if nothing was sent, since back() on an empty list is undefined.
  ASSERT_FALSE(comms.Sent.empty());
  EXPECT_EQ(comms.Sent.back().Type, MsgUnitMove);
  EXPECT_TRUE(Drive().Get([] { return MV()->CanUndo(); }));

  // Moved: refused now.
  ClickUnit(Drive().Get([this] { return Corps(); }));
  EXPECT_EQ(Err(), "Unit already moved");

  TakeBack();
  const auto after = Drive().Get([] { return StateBytes(); });
  // FirstDifference gives an empty text when the two snapshots match.
  EXPECT_EQ(FirstDifference(before, after), "");
  EXPECT_EQ(comms.Sent.back().Type, MsgUndoMove);
  EXPECT_EQ(comms.Sent.back().Data.size(), 25u);
  EXPECT_FALSE(Drive().Get([] { return MV()->CanUndo(); }));
}

// The move's send waits for the answer to the message before; a take-back, a click or the end of the
// phase in that wait waits for the move: the other copy gets the move before anything else.
TEST_F(MovementPhase, NothingBreaksIntoAMoveWhileItIsSent) {
  Open(MakeMVPhase);
  SelectCorps();
  const THexPos target = LandTarget();
  ASSERT_TRUE(IsOnMap(target));
  // The hook runs inside the send. It posts a take-back, a click on another unit and the end of
  // the phase, each of which would disturb the move if handled at once.
  comms.DuringSend = [](std::uint16_t) {
    MainWn->PostMessage(WM_COMMAND, CM_TAKEBACK, 0);
    ::PostMessage(PhaseWin->HWindow, WM_UNITCLICK, 0, reinterpret_cast<LPARAM>(&Units[SideGerman][FirstCorps + 1]));
    ::PostMessage(PhaseWin->HWindow, WM_ENDPHASE, 0, 0);
    // Pumps the queue until it is empty, so the three messages reach their handlers while the send
    // is still in progress. Without this loop they would just wait in the queue and the test would
    // show nothing.
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  ClickHex(target);
  Finish();
  EXPECT_TRUE(Drive().Get([&] { return Corps().Hex == target; })) << "the move stands";
  EXPECT_TRUE(Drive().Get([] { return PhaseWin != nullptr && PhaseWin->HWindow != 0; })) << "the phase goes on";
  // Exactly one message: neither a take-back nor an end of phase went out, before the move or
  // after it.
  EXPECT_EQ(comms.SentTypes(), std::vector<int>{MsgUnitMove});
  EXPECT_TRUE(Drive().Get([] { return MV()->CanUndo(); }));
  TakeBack();
  EXPECT_EQ(comms.SentTypes(), (std::vector<int>{MsgUnitMove, MsgUndoMove}));
  EXPECT_FALSE(Drive().Get([&] { return Corps().Hex == target; }));
}

// Follows the rail toggle as well as the move: Rail and Sea exclude each other, and the toggle
// pressed last decides how the click on the target is read.
TEST_F(MovementPhase, RailMoveHeldDownCountsARailMoveAndTakesACommand) {
  Open(MakeMVPhase);
  const auto before = Drive().Get([] { return StateBytes(); });
  const THexPos target = RailTarget();
  ASSERT_TRUE(IsOnMap(target));
  SelectCorps();
  ClickButton(IDC_PHASE3);
  EXPECT_TRUE(Drive().Get([] { return MV()->RailMode == 1; }));
  EXPECT_TRUE(platform::ReadControl(Drive(), PhaseButton(IDC_PHASE3)).Pushed);
  Drive().RunUntilIdle(300);
  SaveScreen("phases", "mv-rail-held");
  // Sea takes over the toggle; Rail again gives it back.
  ClickButton(IDC_PHASE4);
  EXPECT_FALSE(platform::ReadControl(Drive(), PhaseButton(IDC_PHASE3)).Pushed);
  EXPECT_TRUE(platform::ReadControl(Drive(), PhaseButton(IDC_PHASE4)).Pushed);
  ClickButton(IDC_PHASE3);
  EXPECT_FALSE(platform::ReadControl(Drive(), PhaseButton(IDC_PHASE4)).Pushed);

  ClickHex(target);
  Finish();
  EXPECT_TRUE(Drive().Get([&] { return Corps().Hex == target; })) << Err();
  EXPECT_EQ(Drive().Get([this] { return Corps().RailMoves; }), 1);
  EXPECT_EQ(Drive().Get([this] { return Corps().MovePoints; }), 2) << "a rail move keeps the points";
  // The campaign start gives 3 commands and the rail move costs one, even for a unit in command,
  // whose land move is free.
  EXPECT_EQ(Drive().Get([] { return SideInfo[SideGerman].SupremeCmds; }), 2);
  EXPECT_EQ(comms.Sent.back().Type, MsgUnitMove);
  // The first byte of a move message is its mode.
  EXPECT_EQ(comms.Sent.back().Data[0], MoveRail);

  // Moved by rail: no land move after it.
  SelectCorps();
  // The unit can be chosen again because its points are still there; only the land move itself is
  // refused, when the destination is clicked.
  const THexPos next = Drive().Get([] {
    const THexPos h = Units[SideGerman][FirstCorps].Hex;
    return HexArray[h.Col][h.Row].Neighbor[DirS];
  });
  ClickHex(next);
  EXPECT_EQ(Err(), "Unit already moved by rail");
  ClickButton(IDC_PHASECANCEL);

  // The refused land move has not replaced the undo record, so the take-back still undoes the rail
  // move and restores its command and rail count.
  TakeBack();
  EXPECT_EQ(FirstDifference(before, Drive().Get([] { return StateBytes(); })), "");
}

TEST_F(MovementPhase, SeaMoveUsesBothPortsAndTakesBackCommandsAndPorts) {
  Open(MakeMVPhase);
  const auto before = Drive().Get([] { return StateBytes(); });
  const THexPos danzig = CityTable[CityDanzig].Hex;
  SelectCorps();
  ClickButton(IDC_PHASE4);
  Drive().RunUntilIdle(300);
  SaveScreen("phases", "mv-sea");
  ClickHex(danzig);
  Finish();
  EXPECT_TRUE(Drive().Get([&] { return Corps().Hex == danzig; })) << Err();
  // 3 commands at the start, less one.
  EXPECT_EQ(Drive().Get([] { return SideInfo[SideGerman].SupremeCmds; }), 2) << "one zone: one command";
  // A sea move counts one use at the port of arrival and one at the port of departure, and the
  // take-back has to return both.
  EXPECT_EQ(Drive().Get([] { return PortUses[CityDanzig]; }), 1);
  EXPECT_EQ(Drive().Get([] { return PortUses[35]; }), 1) << "Memel";
  // The undo record carries the number of commands spent, so the take-back can return them with
  // the ports.
  EXPECT_EQ(Drive().Get([] { return MV()->UndoRec.CmdsSpent; }), 1);
  EXPECT_EQ(comms.Sent.back().Data[0], MoveSea);
  TakeBack();
  EXPECT_EQ(FirstDifference(before, Drive().Get([] { return StateBytes(); })), "");
}

TEST_F(MovementPhase, OutOfCommandSpendsTheLastSupremeCommand) {
  // All set before Open, because the phase stops with a fatal error when the side has no active
  // HQ. RefreshCommand comes last, since command has to be worked out from the changed HQ fields.
  Drive().Call([] {
    Units[SideGerman][AGNorth].HQActive = 0;
    Units[SideGerman][54].HQActive = 1;  // far off: keeps a HQ active for the phase
    Units[SideGerman][54].HQValue = 0;
    SideInfo[SideGerman].SupremeCmds = 1;
    RefreshCommand(SideGerman);
  });
  Open(MakeMVPhase);
  SelectCorps();
  EXPECT_EQ(Msg2(), "Using Supreme Command");
  ClickHex(LandTarget());
  Finish();
  // The single command left is spent on this land move, 1 down to 0, so the next unit out of
  // command has nothing to draw on.
  EXPECT_EQ(Drive().Get([] { return SideInfo[SideGerman].SupremeCmds; }), 0);
  EXPECT_EQ(Msg2(), "");
  // Another unit out of command: refused.
  const TUnitRec other = Drive().Get([] { return Units[SideGerman][19]; });
  ClickUnit(other);
  EXPECT_EQ(Err(), "Unit not in command");
}

TEST_F(MovementPhase, EndOfPhaseAsksAndSendsTheEnd) {
  Open(MakeMVPhase);
  // The handle is kept because PhaseWin cannot be relied on once the phase has closed, and the
  // last check asks whether this very window still exists.
  const HWND w = Drive().Get([] { return PhaseWin->HWindow; });
  // Scripted answers stand in for the player: the box is not shown, but its title and text are
  // recorded in Boxes.Texts.
  mgtest::Boxes.Answers = {IDNO};
  Drive().Call([&] { ::PostMessage(w, WM_ENDPHASE, 0, 0); });
  Drive().Settle();
  EXPECT_TRUE(Drive().Exists(w)) << "No keeps the phase";
  ASSERT_EQ(mgtest::Boxes.Texts.size(), 1u);
  EXPECT_EQ(mgtest::Boxes.Texts[0], "Verification: Completed movement?");
  mgtest::Boxes.Answers = {IDYES};
  Drive().Call([&] { ::PostMessage(w, WM_ENDPHASE, 0, 0); });
  Drive().Settle();
  EXPECT_FALSE(Drive().Exists(w));
  EXPECT_EQ(comms.SentTypes(), std::vector<int>{MsgMoveDone});
  EXPECT_EQ(Drive().Get([] { return SideInfo[SideGerman].SupremeCmds; }), 0) << "commands left are lost";
}

TEST_F(MovementPhase, RemainingCommandsQuestionWhenNoUnitIsLeftToMove) {
  Drive().Call([] {
    // Points set to 0 before Open stay 0, as an ordinary movement phase does not refill them; only
    // the Blitz one does. Record 0 is left out.
    for (int i = 1; i < UnitsPerSide; ++i) Units[SideGerman][i].MovePoints = 0;
  });
  Open(MakeMVPhase);
  const HWND w = Drive().Get([] { return PhaseWin->HWindow; });
  mgtest::Boxes.Answers = {IDNO};
  Drive().Call([&] { ::PostMessage(w, WM_ENDPHASE, 0, 0); });
  Drive().Settle();
  ASSERT_EQ(mgtest::Boxes.Texts.size(), 1u);
  EXPECT_EQ(mgtest::Boxes.Texts[0], "Verification: Remaining Supreme Commands\n\nCompleted movement?");
}

// An overstacked hex is asked about with the preference off too; Yes eliminates every German HQ there.
TEST_F(MovementPhase, OverstackQuestionAndElimination) {
  THexPos hex;
  Drive().Call([&] {
    VerifyEndPhase = 0;
    TUnitRec& agNorth = Units[SideGerman][AGNorth];
    hex = agNorth.Hex;
    TUnitRec& okh = Units[SideGerman][52];
    // A unit is taken off its old hex with RUFHex before AUHex puts it on the new one, so that it
    // is not left in two stacks.
    RUFHex(&okh);
    // Each pass moves one corps and then counts again, until at least four German units are in the
    // hex.
    while (HexStacks[hex.Col][hex.Row].Count[SideGerman] < 4) {
      // Fill the first list with corps from elsewhere.
      for (int i = 20; i < 50; ++i) {
        TUnitRec& u = Units[SideGerman][i];
        if (u.Status == StatusOnMap && u.Type != UnitHQ && !(u.Hex == hex)) {
          RUFHex(&u);
          AUHex(&u, hex);
          break;
        }
      }
    }
    // Added last, on top of the full stack, and flagged before AUHex so that it enters the hex as
    // the overstacked unit.
    okh.Overstacked = 1;
    AUHex(&okh, hex);
  });
  RealBoxes();
  Open(MakeMVPhase);
  const HWND w = Drive().Get([] { return PhaseWin->HWindow; });
  // Posted, because the real box runs its own message loop: a sent message would not return until
  // the box was answered, and the test could not go on to press its button.
  Drive().Call([&] { ::PostMessage(w, WM_ENDPHASE, 0, 0); });
  Drive().Settle();
  const HWND box = platform::FindBox(Drive(), "Verification");
  ASSERT_NE(box, HWND{0});
  EXPECT_EQ(platform::BoxText(Drive(), box), "Hex is overstacked!\nEnd phase and elim. units?");
  SaveScreen("phases", "mv-overstack-question");
  platform::PressButton(Drive(), box, IDYES);
  Drive().Settle();
  EXPECT_FALSE(Drive().Exists(w));
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][52].Status; }), StatusEliminated);
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][AGNorth].Status; }), StatusEliminated)
      << "the first-list HQ of the hex goes too";
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][54].Status; }), StatusOnMap) << "an HQ elsewhere stays";
}

TEST_F(MovementPhase, RetreatAsksOnlyWhenOthersStayAndCannotBeTakenBack) {
  // A Soviet unit joins the corps' hex: a battle, with the corps the only engaged German unit there.
  THexPos hex;
  // The Soviet unit is moved into the hex and both sides are marked engaged by hand, so that
  // leaving the hex counts as a retreat. The fixed seed makes whatever is drawn from rand the same
  // on each run.
  Drive().Call([&] {
    TUnitRec& u = Units[SideGerman][FirstCorps];
    hex = u.Hex;
    TUnitRec& enemy = Units[SideSoviet][12];
    RUFHex(&enemy);
    AUHex(&enemy, hex);
    enemy.Engaged = 1;
    u.Engaged = 1;
    srand(1);
  });
  RealBoxes();
  Open(MakeMVPhase);
  SelectCorps();
  ClickHex(LandTarget());
  const HWND box = platform::FindBox(Drive(), "Warning");
  ASSERT_NE(box, HWND{0}) << "others of the side stay in the hex";
  EXPECT_EQ(platform::BoxText(Drive(), box), "Unit subject to pursuit fire.\nRetreat unit?");
  SaveScreen("phases", "mv-pursuit-warning");
  platform::PressButton(Drive(), box, IDNO);
  Drive().Settle();
  EXPECT_TRUE(Drive().Get([&] { return Corps().Hex == hex; })) << "No changes nothing";
  // No keeps the unit chosen, so the target can be clicked again without selecting the corps a
  // second time.
  const THexPos target = LandTarget();
  ClickHex(target);
  const HWND again = platform::FindBox(Drive(), "Warning");
  ASSERT_NE(again, HWND{0});
  platform::PressButton(Drive(), again, IDYES);
  Finish();
  // Checks only that the corps has left the hex, not that it reached the target, because the
  // pursuit fire may cost it steps on the way.
  EXPECT_FALSE(Drive().Get([&] { return Corps().Hex == hex; }));
  EXPECT_FALSE(Drive().Get([] { return MV()->CanUndo(); })) << "a retreat cannot be taken back";
  ASSERT_GE(comms.Sent.size(), 1u);
  // The fire is sent ahead of any move message, so the other copy can deal with it first.
  EXPECT_EQ(comms.Sent.front().Type, MsgPursuitFire);
}

TEST_F(MovementPhase, RetreatAloneIsNotAsked) {
  THexPos hex;
  Drive().Call([&] {
    // The corps alone with a Soviet unit in an empty land hex near its HQ: a battle of its own.
    hex = EngageAlone(Units[SideGerman][FirstCorps], Units[SideGerman][AGNorth].Hex);
    RefreshCommand(SideGerman);
  });
  ASSERT_TRUE(IsOnMap(hex));
  Open(MakeMVPhase);
  // Chosen in the unit detail area.
  Drive().Call([this] { PhaseWin->PostMessage(WM_UNITCLICK, 0, reinterpret_cast<LPARAM>(&Corps())); });
  Drive().Settle();
  ASSERT_EQ(Msg1(), "Select destination") << Err();
  const THexPos target = LandTarget();
  ASSERT_TRUE(IsOnMap(target));
  ClickHex(target);
  Finish();
  // rfind from position 0 can match only at the start of the text, so this looks for boxes titled
  // Warning. Other boxes do not fail the test.
  for (const auto& b : mgtest::Boxes.Texts) EXPECT_EQ(b.rfind("Warning", 0), std::string::npos) << b;
  // Either outcome passes: the corps moved away, or the pursuit fire took it off the map.
  EXPECT_FALSE(Drive().Get([&] { return Corps().Hex == hex && Corps().Status == StatusOnMap; })) << Err();
  EXPECT_FALSE(Drive().Get([] { return MV()->CanUndo(); }));
  EXPECT_EQ(comms.Sent.front().Type, MsgPursuitFire);
}

// --- The other copy ---------------------------------------------------------------------------------

class ReplayingCopy : public mgtest::WatchingCopy {
 protected:
  // The German corps' move to a hex as its own copy would send it.
  std::vector<std::uint8_t> MoveMsg(const THexPos& target, std::uint32_t mode) {
    // Runs the search that belongs to the mode and encodes its result. The result is not checked,
    // so the message has the right length even when the target was not reached.
    return Drive().Get([&] {
      TMoveRequest q;
      q.Mode = mode;
      q.Side = SideGerman;
      q.Unit = FirstCorps;
      q.Target = target;
      if (mode == MoveRail)
        FewestPointsRailSearch(&q);
      else if (mode == MoveSea) {
        // No search for the sea: the path is just the two ports. PathLen counts steps, not
        // entries, so it is 1 with entries 0 and 1 filled.
        q.PathLen = 1;
        q.Path[0] = Units[SideGerman][FirstCorps].Hex;
        q.Path[1] = target;
      } else
        mvRoutine(&q, 0);
      std::vector<std::uint8_t> b(MsgUnitMoveLen);
      EncodeUnitMoveMsg(q, b.data());
      return b;
    });
  }
  // A record that looks usable, with the unit's present hex as its start. It lets a test send a
  // well-formed take-back that no replayed move stands behind.
  static TMoveUndoRec Undo(int side, int unit) {
    TMoveUndoRec r;
    r.Available = 1;
    r.Side = static_cast<std::uint16_t>(side);
    r.Unit = static_cast<std::uint16_t>(unit);
    r.StartHex = Units[side][unit].Hex;
    return r;
  }
  std::vector<std::uint8_t> UndoMsg(TMoveUndoRec r) {
    std::vector<std::uint8_t> b(MsgUndoMoveLen);
    EncodeTo(r, b.data());
    return b;
  }
};

TEST_F(ReplayingCopy, WaitsAndReplaysMovesAndTheirTakeBacks) {
  Open(MakeMVPhase);
  EXPECT_EQ(Msg1(), "Opponent moving...");
  EXPECT_EQ(PhaseButton(IDC_ENDPHASE), HWND{0});
  SaveScreen("phases", "mv-opponent");
  const auto before = Drive().Get([] { return StateBytes(); });
  struct Row {
    const char* Name;
    THexPos Target;
    std::uint32_t Mode;
  };
  const Row rows[] = {{"sea", CityTable[CityDanzig].Hex, MoveSea}};
  for (const Row& row : rows) {
    Deliver(MsgUnitMove, MoveMsg(row.Target, row.Mode));
    EXPECT_TRUE(Drive().Get([&] { return Units[SideGerman][FirstCorps].Hex == row.Target; })) << row.Name << Err();
    EXPECT_EQ(Drive().Get([] { return PortUses[CityDanzig]; }), 1) << "the replaying copy counts the ports";
    EXPECT_EQ(Drive().Get([] { return SideInfo[SideGerman].SupremeCmds; }), 3) << "but never the mover's commands";
    // The mover's take-back, commands and all: this copy gives back ports only.
    TMoveUndoRec r = Drive().Get([] { return MV()->LastReplayed.Undo; });
    // The mover spent one command, but this copy did not count it. Returning it here would turn 3
    // into 4, so the number in the message must be ignored.
    r.CmdsSpent = 1;
    Deliver(MsgUndoMove, UndoMsg(r));
    EXPECT_EQ(FirstDifference(before, Drive().Get([] { return StateBytes(); })), "") << row.Name;
  }
  EXPECT_TRUE(comms.Sent.empty()) << "the replaying copy sends nothing back";
  // The phase-end message closes it.
  const HWND w = Drive().Get([] { return PhaseWin->HWindow; });
  Deliver(MsgMoveDone, {0, 0});
  EXPECT_FALSE(Drive().Exists(w));
  // The commands left are lost on this copy too, 3 down to 0, which brings both copies back to the
  // same count although the moves in between were not charged here.
  EXPECT_EQ(Drive().Get([] { return SideInfo[SideGerman].SupremeCmds; }), 0);
}

TEST_F(ReplayingCopy, MalformedMessagesAreRefusedAndChangeNothing) {
  Open(MakeMVPhase);
  const THexPos land = Drive().Get([] {
    const THexPos h = Units[SideGerman][FirstCorps].Hex;
    return HexArray[h.Col][h.Row].Neighbor[DirS];
  });
  // The good message is never delivered. Each bad one is a copy with a single change, so only that
  // change can be the reason for the refusal.
  auto good = MoveMsg(land, MoveLand);
  auto ownSide = good;
  // The second byte is the side. A message may move only the sender's units, and here it names the
  // receiver's.
  ownSide[1] = SideSoviet;
  auto shortMove = good;
  shortMove.resize(MsgUnitMoveLen - 1);
  auto offMap = good;
  offMap[3] = 40;
  struct Row {
    const char* Name;
    std::uint16_t Type;
    std::vector<std::uint8_t> Data;
  };
  // The short and long rows differ from the expected length by one byte: a pursuit message has
  // four bytes and an end of phase two. The others have the right length and fail on what they
  // name.
  const Row rows[] = {
      {"move of the receiver's unit", MsgUnitMove, ownSide},
      {"short move", MsgUnitMove, shortMove},
      {"move off the map", MsgUnitMove, offMap},
      {"pursuit of the receiver's unit", MsgPursuitFire, {0, 1, 1, 0}},
      {"short pursuit", MsgPursuitFire, {1, 17, 1}},
      {"take-back with nothing replayed", MsgUndoMove, UndoMsg(Undo(SideGerman, FirstCorps))},
      {"take-back of the receiver's own unit", MsgUndoMove, UndoMsg(Undo(SideSoviet, 12))},
      {"long end of phase", MsgMoveDone, {0, 0, 0}},
  };
  const auto before = Drive().Get([] { return StateBytes(); });
  const HWND w = Drive().Get([] { return PhaseWin->HWindow; });
  for (const Row& row : rows) {
    // Cleared for each row, so the comparison below covers the calls of this message alone.
    comms.Calls.clear();
    Deliver(row.Type, row.Data);
    EXPECT_EQ(FirstDifference(before, Drive().Get([] { return StateBytes(); })), "") << row.Name;
    // A refused message must still be taken out of the slot.
    EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); })) << row.Name;
    // Exactly one call, with the handler's tag, the type and the length received. The short
    // pursuit, for example, ends in 3.
    EXPECT_EQ(comms.Calls, std::vector<std::string>{"Reject GetEMV " + std::to_string(row.Type) + " " +
                                                    std::to_string(row.Data.size())})
        << row.Name;
    EXPECT_TRUE(Drive().Exists(w)) << row.Name;
  }
  // A type the phase does not expect: reported with the handler's tag.
  Deliver(44, {1});
  EXPECT_EQ(Err(), "GetEMV : Bad Msg = 44");
}

// In PBEM the other copy's pursuit fire is echoed, kept for combat and shown beside the hex; elsewhere
// it is applied at once.
TEST_F(ReplayingCopy, PursuitFireByMode) {
  Open(MakeMVPhase);
  const THexPos hex = Drive().Get([] { return Units[SideGerman][FirstCorps].Hex; });
  Drive().Call([] { PlayMode = ModePBEM; });
  // Delivered without waiting for the end, because the box is timed and has to be found before
  // Finish lets it run out.
  ASSERT_TRUE(Drive().Get([] { return mgtest::DeliverGameMsg(MsgPursuitFire, {1, FirstCorps, 2, 0}); }));
  Drive().Settle();
  const HWND box = Drive().FindByText("Unit subject to\npursuit fire");
  EXPECT_NE(box, HWND{0}) << "the timed box beside the hex";
  Finish();
  ASSERT_EQ(comms.Sent.size(), 1u);
  EXPECT_EQ(comms.Sent[0].Type, MsgPursuitFire);
  EXPECT_TRUE(comms.Sent[0].Waited);
  // The echo is the received message byte for byte: side, unit, hits and a closing 0.
  EXPECT_EQ(comms.Sent[0].Data, (std::vector<std::uint8_t>{1, FirstCorps, 2, 0}));
  // The third byte, 2, is stored under the unit's number, while its 4 steps stay as they are.
  EXPECT_EQ(Drive().Get([] { return PendingPursuitHits[FirstCorps]; }), 2);
  EXPECT_EQ(Drive().Get([&] { return HexArray[hex.Col][hex.Row].Control; }), SideSoviet);
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][FirstCorps].Steps; }), 4) << "not applied yet";

  Drive().Call([] { PlayMode = ModeInteractive; });
  Deliver(MsgPursuitFire, {1, FirstCorps, 1, 0});
  // One hit takes 4 steps to 3. The 2 hits kept from the PBEM message are not added, or only 1
  // step would remain.
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][FirstCorps].Steps; }), 3) << "applied at once";
  EXPECT_EQ(comms.Sent.size(), 1u) << "no echo outside PBEM";
}

// Blitz movement: fresh allowances for both sides and hexside counts from zero.
TEST_F(MovementPhase, BlitzStartsAgain) {
  // Spent points on both sides and a count above zero, so that each check below fails unless the
  // opening really resets that value.
  Drive().Call([] {
    Units[SideGerman][FirstCorps].MovePoints = 0;
    Units[SideSoviet][12].MovePoints = 0;
    HexsideCounts[5][5][2] = 3;
  });
  Open(MakeMVPhase, true);
  EXPECT_EQ(Drive().Get([] { return std::string(TitlePhaseText); }), "German Blitz Movement");
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][FirstCorps].MovePoints; }), 2);
  EXPECT_EQ(Drive().Get([] { return Units[SideSoviet][12].MovePoints; }), 2);
  EXPECT_EQ(Drive().Get([] { return HexsideCounts[5][5][2]; }), 0);
}

TEST_F(MovementPhase, ButtonsOnThePanelGreyWithBlackText) {
  Open(MakeMVPhase);
  struct Colors {
    HGDIOBJ Brush;
    COLORREF Back, Text;
  };
  const Colors c = Drive().Get([] {
    TScreenDC dc;
    const HDC hdc = dc.GetHDC();
    // White and red are set first, so the grey and black read back afterwards can only have been
    // set by the handler.
    SetBkColor(hdc, 0xFFFFFF);
    SetTextColor(hdc, 0x0000FF);
    TWindow* end = PhaseWin->ChildWithId(IDC_ENDPHASE);
    // The message is sent directly, as Windows does before it paints a button. The result is the
    // background brush, and the colours are left in the device context.
    const auto brush = static_cast<HGDIOBJ>(
        PhaseWin->SendMessage(WM_CTLCOLORBTN, static_cast<WPARAM>(hdc), static_cast<LPARAM>(end->HWindow)));
    return Colors{brush, GetBkColor(hdc), GetTextColor(hdc)};
  });
  EXPECT_EQ(c.Brush, GetStockObject(GRAY_BRUSH));
  EXPECT_EQ(c.Back, 0x808080u);
  EXPECT_EQ(c.Text, 0x000000u);
}

TEST_F(MovementPhase, AUnitClickNamingNoUnitRecordIsIgnored) {
  Open(MakeMVPhase);
  // A null pointer, an address one byte into a valid record, and the address just past the last
  // record of side 1. The middle one lies inside the array, so a range check alone would let it
  // through.
  for (const LPARAM bad : {LPARAM{0}, reinterpret_cast<LPARAM>(&Units[0][0]) + 1,
                           reinterpret_cast<LPARAM>(&Units[1][UnitsPerSide - 1] + 1)}) {
    Drive().Call([bad] { PhaseWin->PostMessage(WM_UNITCLICK, 0, bad); });
    Drive().Settle();
    EXPECT_EQ(Drive().Get([] { return MV()->State; }), 1);
    EXPECT_EQ(Err(), "");
  }
  // The exact address of a record is accepted and comes back as that same record.
  EXPECT_EQ(Drive().Get([] { return UnitFromParam(reinterpret_cast<LPARAM>(&Units[1][FirstCorps])); }),
            &Units[1][FirstCorps]);
}

TEST_F(MovementPhase, NoActiveHQIsAnInternalError) {
  // This is the only HQ active at the start, as clearing it alone is enough to bring up the error.
  Drive().Call([] { Units[SideGerman][AGNorth].HQActive = 0; });
  Open(MakeMVPhase);
  ASSERT_FALSE(mgtest::Boxes.Texts.empty());
  EXPECT_EQ(mgtest::Boxes.Texts[0], "Fatal Error: TMVPhase [0] [0]");
}

}  // namespace
