// The production phase on the real map and data files, in the 1941 campaign: the done-flag presets,
// augmentation and its take-back, the cadre and reinforcement segments with their entry hexes, the
// questions at a segment's end, and the other copy's messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comms/MessageLayer.h"
#include "comms/MoveFiles.h"
#include "display/PromptArea.h"
#include "display/TitleBarState.h"
#include "model/HexEntry.h"
#include "model/Production.h"
#include "model/Supply.h"
#include "phases/ProdMsgs.h"
#include "phases/ProdPhase.h"
#include "tests/game/phases/support/RealPhaseFixture.h"
#include "tests/support/RecordingComms.h"

using namespace mgtest;

namespace {

// The cast is unchecked, so call this only while the open phase is the production phase; tests in
// which the phase may have ended look at PhaseWin first.
TProdPhase* Prod() {
  return static_cast<TProdPhase*>(PhaseWin);
}

class ProdPhase : public RealPhaseFixture {
 protected:
  // Turn 2 is the default because turn 1 offers reinforcements only, with no augmentation or cadre
  // segment. Returns false when the game could not be set up, and the callers then leave the test.
  bool Campaign(std::uint16_t mode = ModeSolitaire, int turn = 2) {
    if (!NewGame({1941, SeasonSummer, true, SideSoviet, mode})) return false;
    Drive().Call([turn] {
      TurnNumber = static_cast<std::int16_t>(turn);
      VerifyEndPhase = 1;
      // Supply as a turn computes it.
      CalcRailSupply(SideSoviet);
      CalcRailSupply(SideGerman);
      CalcSeaSupply();
      CalcSideSupply(SideSoviet);
      CalcSideSupply(SideGerman);
    });
    return true;
  }
  // Settle lets the phase run on after Create. With nothing to do it may end there, so the
  // returned pointer can be stale; check PhaseOpen before using it.
  TProdPhase* OpenProd(std::int16_t mode) {
    TProdPhase* w = Drive().Get([mode] {
      auto* p = new TProdPhase(MainWn, mode);
      p->Create();
      return p;
    });
    Drive().Settle();
    return w;
  }
  std::string Err() {
    // Without an error strip the text is empty, so a test can ask before any error was shown.
    return Drive().Get([] { return std::string(ErrWn ? ErrText : ""); });
  }
  std::string Title1() {
    return Drive().Get([] { return std::string(TitleMsg1); });
  }
  std::string Title2() {
    return Drive().Get([] { return std::string(TitleMsg2); });
  }
  int Points() {
    return Drive().Get([] { return static_cast<int>(SideInfo[SideSoviet].ProdPoints); });
  }
  // A Soviet unit on the map, in supply, one step down.
  int DamagedUnit() {
    // Unit numbers start at 1, so 0 can mean that no unit fits. At least two steps are needed so
    // that a unit one step down still has one, and elite units are passed over because their
    // monthly limit would mix into the price tests.
    return Drive().Get([] {
      for (int i = 1; i <= SideInfo[SideSoviet].UnitCount; ++i) {
        TUnitRec& u = Units[SideSoviet][i];
        if (u.Status == StatusOnMap && u.Type == UnitInfantry && u.MaxSteps >= 2 && !u.Engaged &&
            !(u.Flags & UnitFlagElite) && IsUnitSupplied(&u)) {
          u.Steps = static_cast<std::int16_t>(u.MaxSteps - 1);
          return i;
        }
      }
      return 0;
    });
  }
  // A unit taken off the map into the cadre pool.
  int MakeCadre(std::uint16_t type) {
    // Searches from the highest number down and returns 0 if no unit of the type is on the map.
    // Call it before OpenProd, so that the phase finds the cadre when it looks for work.
    return Drive().Get([type] {
      for (int i = SideInfo[SideSoviet].UnitCount; i >= 1; --i) {
        TUnitRec& u = Units[SideSoviet][i];
        if (u.Status == StatusOnMap && u.Type == type && !(u.Flags & UnitFlagSatellite)) {
          // RUFHex gets only the unit, so it runs while Hex still names the place; clearing Hex
          // first would leave the unit in the stack it came from.
          RUFHex(&u);
          u.Hex = {};
          u.Status = StatusEliminated;
          u.Steps = 0;
          return i;
        }
      }
      return 0;
    });
  }
  bool Has(const std::string& box) {
    // The whole text must match, not a part of it.
    return std::find(Boxes.Texts.begin(), Boxes.Texts.end(), box) != Boxes.Texts.end();
  }
};

// One start of the phase: the play mode, the constructor's mode argument, the turn, and the done
// flags expected right after construction.
struct PresetRow {
  const char* Name;
  std::uint16_t PlayMode;
  std::int16_t Mode;
  int Turn;
  bool Performing;
  bool LocalDone, RemoteDone;
};

void PrintTo(const PresetRow& r, std::ostream* os) {
  *os << r.Name;
}

// A set done flag means the phase does not wait for that side. By mail the other side counts as
// done, except on turn 1 when PBEMPerforming is off; in a replay the local side is the finished
// one.
const PresetRow kPresets[] = {
    {"Solitaire", ModeSolitaire, 0, 2, false, false, true},
    {"Interactive", ModeInteractive, 0, 2, false, false, false},
    {"PBEM", ModePBEM, 1, 2, false, false, true},
    {"PBEMFirstTurnNotPerforming", ModePBEM, 1, 1, false, false, false},
    {"PBEMFirstTurnPerforming", ModePBEM, 1, 1, true, false, true},
    {"Replay", ModePBEM, 2, 2, false, true, false},
};

class ProdPresets : public ProdPhase, public testing::WithParamInterface<PresetRow> {};

TEST_P(ProdPresets, DoneFlags) {
  const PresetRow& r = GetParam();
  if (!Campaign(r.PlayMode, r.Turn)) return;
  struct Flags {
    int Local, Remote, Finished, Side;
  };
  const Flags f = Drive().Get([&r] {
    // Set before the constructor runs, which presets the flags from it. The window is never
    // created, so no message can change the flags before they are copied, and the object is
    // deleted by hand.
    PBEMPerforming = r.Performing;
    auto* w = new TProdPhase(MainWn, r.Mode);
    Flags x{w->LocalDone, w->RemoteDone, w->Finished, w->Side};
    platform::DeleteWindowObject(w);
    return x;
  });
  EXPECT_EQ(f.Local, r.LocalDone);
  EXPECT_EQ(f.Remote, r.RemoteDone);
  // Finished starts equal to LocalDone: a side with nothing to do itself is finished from the
  // start, as in the Replay row.
  EXPECT_EQ(f.Finished, r.LocalDone);
  // Mode 2 works on the other side's production, so the phase's side is German there although the
  // local side is Soviet.
  EXPECT_EQ(f.Side, r.Mode == 2 ? SideGerman : SideSoviet);
}

INSTANTIATE_TEST_SUITE_P(Modes, ProdPresets, testing::ValuesIn(kPresets),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ProdPhase, TheConstructorCountsPointsAndSetsTheSiegeFlag) {
  if (!Campaign()) return;
  const bool siege = Drive().Get([] {
    CurDate = {1942, MonthJun, 1};
    Units[SideGerman][36].Status = StatusOnMap;
    // The flag is cleared first, so finding it set afterwards proves that the constructor set it
    // for this date. Augmented is treated the other way round: set here, it must come out cleared.
    Units[SideGerman][36].Flags &= static_cast<std::uint16_t>(~UnitFlagSiege);
    Units[SideSoviet][3].Augmented = 1;
    auto* w = new TProdPhase(MainWn, 0);
    const bool s = (Units[SideGerman][36].Flags & UnitFlagSiege) != 0;
    const bool points = SideInfo[SideSoviet].ProdPoints == CalcProduction(SideSoviet);
    const bool cleared = Units[SideSoviet][3].Augmented == 0;
    platform::DeleteWindowObject(w);
    return s && points && cleared;
  });
  EXPECT_TRUE(siege);
}

TEST_F(ProdPhase, AugmentAndTakeBackRestoreThePoints) {
  if (!Campaign()) return;
  const int unit = DamagedUnit();
  ASSERT_NE(unit, 0);
  RecordingComms comms;
  OpenProd(0);
  // Set after the window is open because the constructor counts the points anew and would
  // overwrite the 30.
  Drive().Call([] { SideInfo[SideSoviet].ProdPoints = 30; });
  EXPECT_EQ(Title1(), "Select unit to augment");
  const int steps = Drive().Get([unit] { return static_cast<int>(Units[SideSoviet][unit].Steps); });
  ClickUnitOnMap(SideSoviet, unit);
  // Read after the step was added. With a price of 4, the points go from 30 to 26 here and back to
  // 30 on the second click.
  const int cost = Drive().Get([unit] { return GetUnitProdVal(&Units[SideSoviet][unit], 2); });
  EXPECT_EQ(Points(), 30 - cost);
  EXPECT_EQ(Drive().Get([unit] { return static_cast<int>(Units[SideSoviet][unit].Steps); }), steps + 1);
  SaveScreen("phases", "prod-augment");
  // Full strength now, but a second click takes the step back.
  ClickUnitOnMap(SideSoviet, unit);
  EXPECT_EQ(Points(), 30);
  EXPECT_EQ(Drive().Get([unit] { return static_cast<int>(Units[SideSoviet][unit].Steps); }), steps);
  ASSERT_EQ(comms.Sent.size(), 2u);
  // The four bytes are the unit, two zeros, and 1 for a step added; the take-back sends the same
  // with 0 in the last byte. Each click sends one message, so the other copy follows both.
  EXPECT_EQ(comms.Sent[0].Data, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(unit), 0, 0, 1}));
  EXPECT_EQ(comms.Sent[1].Data, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(unit), 0, 0, 0}));
}

TEST_F(ProdPhase, ATakeBackRefundsWhatWasPaidWhenABoxBattleBeganMeanwhile) {
  if (!Campaign()) return;
  const int unit = DamagedUnit();
  ASSERT_NE(unit, 0);
  OpenProd(0);
  Drive().Call([] { SideInfo[SideSoviet].ProdPoints = 30; });
  ClickUnitOnMap(SideSoviet, unit);
  // Taken from the points themselves, before the hex is changed, so it is the price at the time of
  // the click.
  const int paid = 30 - Points();
  // The unit now stands engaged in an exit box: the price recomputed would be twice as high.
  Drive().Call([unit] {
    TUnitRec& u = Units[SideSoviet][unit];
    // The unit stays where it is and its hex gets the exit-box bit, which together with Engaged
    // doubles the price. If 4 was paid, 26 are left, and a recomputed refund of 8 would give 34
    // instead of 30.
    HexArray[u.Hex.Col][u.Hex.Row].BaseTerrain |= TerrainExitBox;
    u.Engaged = 1;
  });
  ClickUnitOnMap(SideSoviet, unit);
  EXPECT_EQ(Points(), 30) << "paid " << paid;
}

TEST_F(ProdPhase, RefusalsOfAnAugmentation) {
  if (!Campaign()) return;
  const int unit = DamagedUnit();
  OpenProd(0);
  // One point is less than a step of this unit costs, so the click must fail on the price, with
  // supply, strength and side all in order.
  Drive().Call([] { SideInfo[SideSoviet].ProdPoints = 1; });
  ClickUnitOnMap(SideSoviet, unit);
  EXPECT_EQ(Err(), "Insufficient production points");
  // The unit is taken from the German stack at (6,6), which the scenario fills; its first entry is
  // on the map and can be clicked.
  const int german = Drive().Get([] { return static_cast<int>(HexStacks[6][6].Ids[SideGerman][0]); });
  ClickUnitOnMap(SideGerman, german);
  EXPECT_EQ(Err(), "Must be a friendly unit");
}

TEST_F(ProdPhase, ElevenPointsLeftAskEvenWithTheQuestionOff) {
  // The row that asks comes first because its refusal keeps the window open. The second row lets
  // the phase end, after which there is no window left to work on.
  struct Row {
    int Points;
    bool Asked;
  } rows[] = {{11, true}, {10, false}};
  if (!Campaign()) return;
  OpenProd(0);
  for (const Row& r : rows) {
    // Puts the phase back at the start of the augmentation's end for each row, with the general
    // question off, so that the points left alone decide whether it asks.
    Drive().Call([&r] {
      VerifyEndPhase = 0;
      SideInfo[SideSoviet].ProdPoints = static_cast<std::int16_t>(r.Points);
      Prod()->Segment = 40;
      Prod()->LocalDone = 0;
    });
    Boxes.Texts.clear();
    // The answer is queued for both rows, but with 10 points no question is asked and nothing uses
    // it.
    Boxes.Answers = {IDNO};
    EndPhase();
    EXPECT_EQ(Has("Verification: Completed all augmentation?"), r.Asked) << r.Points;
    // Refused, the segment stays; unasked, the phase goes on (and, with nothing else to do, ends).
    EXPECT_EQ(Drive().Get([] { return PhaseWin && Prod()->Segment == 40; }), r.Asked) << r.Points;
  }
}

TEST_F(ProdPhase, ACadreIsBuiltOnAnEntryHexAndTheOthersKeepTheirStrength) {
  if (!Campaign()) return;
  // Two cadres of different type are made so that one stays unbuilt; the test does not rely on
  // which of them is offered first.
  const int hq = MakeCadre(UnitHQ);
  const int inf = MakeCadre(UnitInfantry);
  ASSERT_TRUE(hq && inf);
  RecordingComms comms;
  OpenProd(0);
  Drive().Call([] { SideInfo[SideSoviet].ProdPoints = 100; });
  // Campaign turns the end-of-segment question on, so going on to the cadres needs this yes.
  Boxes.Answers = {IDYES};
  EndPhase();  // augmentation done
  EXPECT_EQ(Drive().Get([] { return Prod()->Segment; }), 41);
  EXPECT_EQ(Title1(), "Build this cadre?");
  SaveScreen("phases", "prod-cadre-offer");
  // Noted now, because CurUnit moves on once the cadre is placed.
  const int offered = Drive().Get([] { return static_cast<int>(Prod()->CurUnit->Uid); });
  const int other = offered == hq ? inf : hq;
  const int cost = Drive().Get([] { return static_cast<int>(Prod()->Cost); });
  EXPECT_EQ(Title2(), "Cost = " + std::to_string(cost));
  Command(IDC_PHASE4);  // Build
  EXPECT_EQ(Title1(), "Select entry hex");
  // A refused hex shows the error and leaves the choice open: the next click, on Moscow, still
  // places the same cadre.
  ClickHex({3, 3});
  EXPECT_EQ(Err(), "Invalid entry hex");
  SaveScreen("phases", "prod-entry-hex");
  ClickHex({16, 10});  // Moscow
  EXPECT_EQ(Drive().Get([offered] { return Units[SideSoviet][offered].Hex; }), (THexPos{16, 10}));
  // An infantry cadre comes back with one step, an HQ with none, so the expected strength depends
  // on the type offered.
  EXPECT_EQ(Drive().Get([offered] { return static_cast<int>(Units[SideSoviet][offered].Steps); }),
            offered == hq ? 0 : 1);
  EXPECT_EQ(Points(), 100 - cost);
  // The cadre not built keeps its strength, as on the other copy.
  EXPECT_EQ(Drive().Get([other] { return static_cast<int>(Units[SideSoviet][other].Steps); }), 0);
  // Moscow takes four units on the net, and the cadre just placed has used one of them.
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(Prod()->EntryCap[16][10]); }), 3);
  const SentMsg& m = comms.Sent.back();
  EXPECT_EQ(m.Type, MsgCadreBuilt);
  // The bytes are the unit, the column 16, the row 10 and a zero; the other copy places the cadre
  // from these.
  EXPECT_EQ(m.Data, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(offered), 16, 10, 0}));
}

TEST_F(ProdPhase, TurnOneOffersOnlyReinforcements) {
  if (!Campaign(ModeSolitaire, 1)) return;
  // There is a cadre in the pool, so going straight to segment 42 shows that turn 1 skips cadres
  // and not that there was none to offer.
  MakeCadre(UnitInfantry);
  const int due = Drive().Get([] {
    for (int i = 1; i <= SideInfo[SideSoviet].UnitCount; ++i)
      if (Units[SideSoviet][i].Status == StatusReinforcement) {
        // The first reinforcement is made due today, so the segment has at least one unit to offer
        // whatever the scenario's dates are.
        Units[SideSoviet][i].Arrival = CurDate;
        return i;
      }
    return 0;
  });
  ASSERT_NE(due, 0);
  RecordingComms comms;
  OpenProd(0);
  EXPECT_EQ(Drive().Get([] { return Prod()->Segment; }), 42);
  EXPECT_EQ(Title1(), "Enter this new unit?");
  // Every due unit enters at Moscow, Leningrad or another city that takes it.
  for (int guard = 0; guard < 40 && PhaseOpen() && Drive().Get([] { return Prod()->State == 5; }); ++guard) {
    // After this command the phase waits for a hex. Placing the unit offers the next due one,
    // which brings State back to 5, or ends the phase; the limit of 40 stops a loop that makes no
    // progress.
    Command(IDC_PHASE6);  // Enter
    if (guard == 0) SaveScreen("phases", "prod-reinforcement");
    // Asks the same check as the phase, with its current capacities, column by column, and takes
    // the first hex that passes. Cities filled by earlier units drop out by themselves.
    const THexPos hex = Drive().Get([] {
      for (std::int16_t c = 1; c <= MapCols; ++c)
        for (std::int16_t r = 1; r <= MapRows; ++r)
          if (!EntryHexCheck(Prod()->EntryCap, Prod()->CurUnit, {c, r})) return THexPos{c, r};
      return THexPos{};
    });
    // Column 0 is off the map and means that no hex takes the unit; the test stops here rather
    // than click nowhere.
    ASSERT_NE(hex.Col, 0);
    ClickHex(hex);
  }
  EXPECT_FALSE(PhaseOpen());
  EXPECT_TRUE(Has("Production Phase: Reinforcements all placed"));
  EXPECT_EQ(comms.SentTypes().back(), MsgProdDone);
  EXPECT_EQ(Drive().Get([due] { return Units[SideSoviet][due].Status; }), StatusOnMap);
}

TEST_F(ProdPhase, NoneDueEndsWithoutAQuestion) {
  if (!Campaign(ModeSolitaire, 1)) return;
  RecordingComms comms;
  // Moves the date back before the campaign's reinforcements, so none is due and turn 1 has no
  // segment to run.
  Drive().Call([] { CurDate = {1941, MonthJun, 1}; });
  OpenProd(0);
  EXPECT_FALSE(PhaseOpen());
  // Counts by the start of the text, so a question of any segment would be caught. VerifyEndPhase
  // is on here, so the silence is due to the lack of work, not to the option.
  EXPECT_EQ(std::count_if(Boxes.Texts.begin(), Boxes.Texts.end(),
                          [](const std::string& b) { return b.rfind("Verification", 0) == 0; }),
            0);
  EXPECT_EQ(comms.SentTypes(), (std::vector<int>{MsgProdDone}));
}

TEST_F(ProdPhase, InteractiveWaitsForTheOthersEnd) {
  if (!Campaign(ModeInteractive, 1)) return;
  RecordingComms comms;
  OpenProd(0);
  // Nothing was clicked: this side's part is over by itself, and the window stays open because
  // RemoteDone starts unset in interactive play.
  EXPECT_TRUE(PhaseOpen());
  EXPECT_EQ(Title1(), "Waiting for other side");
  Drive().Call([] { DeliverGameMsg(MsgProdDone, {0, 0}); });
  Drive().Settle();
  EXPECT_FALSE(PhaseOpen());
}

// Both copies end at once: the other side's end arrives while this side's own end waits to go out
// (for the answer to the message before it). The end goes out once, and the window closes once.
TEST_F(ProdPhase, TheOtherSidesEndDuringTheOwnEndIsSentOnce) {
  if (!Campaign(ModeInteractive, 1)) return;
  RecordingComms comms;
  // The hook runs while the phase is still inside its own send. The other side's end is delivered
  // there and the queue is pumped, so the window handles it nested in that send, where it could
  // finish the phase a second time.
  comms.DuringSend = [](std::uint16_t type) {
    if (type != MsgProdDone) return;
    DeliverGameMsg(MsgProdDone, {0, 0});
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  OpenProd(0);
  Drive().Settle();
  EXPECT_FALSE(PhaseOpen());
  const std::vector<int> sent = comms.SentTypes();
  // A second end sent from the nested handling would make this 2.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), MsgProdDone), 1);
}

TEST_F(ProdPhase, ItReleasesOnlyTheReplayHoldItSet) {
  if (!Campaign(ModeSolitaire, 1)) return;
  // Replay is stopped before the phase opens, so the hold belongs to someone else. The phase runs
  // to its end and must leave that hold in place.
  Drive().Call([] { StopReplay(); });
  OpenProd(0);
  EXPECT_FALSE(PhaseOpen());
  EXPECT_TRUE(Drive().Get([] { return ReplayStopped(); }));
}

TEST_F(ProdPhase, TheOtherCopysMessagesAreCheckedWhole) {
  if (!Campaign(ModeInteractive)) return;
  RecordingComms comms;
  // Unit numbers for the messages below, with 0 for one not found. Steps keeps the on-map unit's
  // strength, to show afterwards that the bad messages changed nothing.
  struct Target {
    int OnMap = 0, Cadre = 0, Due = 0, NotDue = 0;
    std::int16_t Steps = 0;
  };
  const Target t = Drive().Get([] {
    Target x;
    for (int i = 1; i <= SideInfo[SideGerman].UnitCount; ++i) {
      TUnitRec& u = Units[SideGerman][i];
      if (u.Status == StatusOnMap && !x.OnMap && u.MaxSteps >= 2) {
        u.Steps = static_cast<std::int16_t>(u.MaxSteps - 1);
        x.OnMap = i;
      }
      // The first reinforcement found is made due now and the second is put off to 1944, so the
      // same message type can be tried with a unit that may enter and one that may not.
      if (u.Status == StatusReinforcement && !x.Due) {
        u.Arrival = CurDate;
        x.Due = i;
      } else if (u.Status == StatusReinforcement && !x.NotDue) {
        u.Arrival = {1944, 1, 1};
        x.NotDue = i;
      }
    }
    TUnitRec& c = Units[SideGerman][SideInfo[SideGerman].UnitCount];
    // The last unit is turned into a cadre after the loop; if it is on the map it leaves its stack
    // before its hex is cleared.
    if (c.Status == StatusOnMap) RUFHex(&c);
    c.Hex = {};
    c.Status = StatusEliminated;
    x.Cadre = c.Uid;
    x.Steps = Units[SideGerman][x.OnMap].Steps;
    return x;
  });
  ASSERT_TRUE(t.OnMap && t.Cadre && t.Due && t.NotDue);
  OpenProd(0);
  const auto u8 = [](int v) { return static_cast<std::uint8_t>(v); };
  // Each row spoils one thing in a message: its length, the unit number, the strength, the unit's
  // status, its arrival date or the hex. Column 0 and row 27 lie outside the map.
  struct Row {
    const char* Name;
    std::uint16_t Type;
    std::vector<std::uint8_t> Data;
  } bad[] = {
      {"Short", MsgAugment, {u8(t.OnMap), 0, 0}},
      {"UnitZero", MsgAugment, {0, 0, 0, 1}},
      {"TakeBackBelowZero", MsgAugment, {u8(t.Cadre), 0, 0, 0}},
      {"CadreNotInThePool", MsgCadreBuilt, {u8(t.OnMap), 16, 10, 0}},
      {"CadreOffTheMap", MsgCadreBuilt, {u8(t.Cadre), 0, 10, 0}},
      {"NotDue", MsgReinforcement, {u8(t.NotDue), 3, 8, 0}},
      {"DueOffTheMap", MsgReinforcement, {u8(t.Due), 3, 27, 0}},
  };
  for (const Row& r : bad) {
    // Cleared for each row, so the rejection found below belongs to this message and not to an
    // earlier one.
    comms.Calls.clear();
    Drive().Call([&r] { DeliverGameMsg(r.Type, r.Data); });
    Drive().Settle();
    // A rejected message must leave the slot as well, or the next row could not be delivered.
    EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); })) << r.Name;
    EXPECT_NE(std::find_if(comms.Calls.begin(), comms.Calls.end(),
                           [](const std::string& c) { return c.rfind("Reject GetEProd", 0) == 0; }),
              comms.Calls.end())
        << r.Name;
  }
  EXPECT_EQ(Drive().Get([&t] { return Units[SideGerman][t.OnMap].Steps; }), t.Steps);
  // The two middle bytes, which this program sends as zeros in an augmentation, hold 9 here, and
  // the step is still added: they do not matter for this message.
  Drive().Call([&] { DeliverGameMsg(MsgAugment, {u8(t.OnMap), 9, 9, 1}); });
  Drive().Settle();
  EXPECT_EQ(Drive().Get([&t] { return Units[SideGerman][t.OnMap].Steps; }), t.Steps + 1);
  Drive().Call([&] { DeliverGameMsg(MsgCadreBuilt, {u8(t.Cadre), 3, 8, 0}); });
  Drive().Settle();
  // The same unit that was refused at column 0 is accepted at (3,8), so the earlier rejection
  // changed nothing that stands in its way.
  EXPECT_EQ(Drive().Get([&t] { return Units[SideGerman][t.Cadre].Hex; }), (THexPos{3, 8}));
  // The unit came in from the other side, so it must not be shown as revealed on this copy.
  EXPECT_EQ(Drive().Get([&t] { return Units[SideGerman][t.Cadre].Revealed; }), 0);
}

}  // namespace
