// The deployment phase on the real map and data files: a scripted player deploys each scenario side
// through the window's clicks until the end of the phase passes; the special checks broken once; the
// campaign's moves; the two-copy flags; the other copy's messages; set-up files through the menu.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms/MessageLayer.h"
#include "display/ForcesWin.h"
#include "display/PromptArea.h"
#include "display/TitleBarState.h"
#include "model/SetupFile.h"
#include "phases/DeployChecks.h"
#include "phases/DeployMsgs.h"
#include "phases/InitDeplPhase.h"
#include "phases/ScenExchange.h"
#include "phases/Sequencer.h"
#include "platform/drive/DialogDriver.h"
#include "tests/game/phases/support/DeployedSetup.h"
#include "tests/game/phases/support/RealPhaseFixture.h"
#include "tests/game/phases/support/ScriptedDeployer.h"
#include "tests/support/RecordingComms.h"

using namespace mgtest;

namespace {

// An unchecked cast, good just while the deployment window is the open phase. Once the phase has
// ended PhaseWin may be null or another window.
TInitDeplPhase* Depl() {
  return static_cast<TInitDeplPhase*>(PhaseWin);
}

// Adds to the real-data fixture the readers of the prompt texts and a scripted player, whose
// DeployAll brings a side to the point where the end of the phase can be tried.
class InitDepl : public RealPhaseFixture {
 protected:
  std::string Err() {
    // Without an error window there is no error on show, so the text left over in ErrText is not
    // given back as a current one.
    return Drive().Get([] { return std::string(ErrWn ? ErrText : ""); });
  }
  std::string Title1() {
    return Drive().Get([] { return std::string(TitleMsg1); });
  }
  // Places every candidate through the panel and the map; false when one found no hex.
  bool DeployAll(int side, const char* shotAfterTen = nullptr) {
    // One unit is placed in each pass, and the bound of 200 stops a window that never reports
    // AllPlaced. Pass 10 has ten units on the map already, which makes the picture worth taking.
    for (int guard = 0; guard < 200; ++guard) {
      if (guard == 10 && shotAfterTen) SaveScreen("phases", shotAfterTen);
      struct Next {
        int Category = 0, Unit = 0, Cur = 0;
        bool All = false;
      };
      // Reads the panel in a single call, so that the category, its unit and the finished flag
      // belong to the same moment.
      const Next n = Drive().Get([] {
        Next x;
        x.All = Depl()->AllPlaced;
        x.Cur = Depl()->CurCategory;
        // Takes the lowest of the categories 1 to 4 that still has a unit to place; a 0 in
        // AvailUnit means that the category has none left.
        for (int c = 1; c <= 4 && !x.Category; ++c)
          if (Depl()->AvailUnit[c]) {
            x.Category = c;
            x.Unit = Depl()->AvailUnit[c];
          }
        return x;
      });
      if (n.All) return true;
      // The panel is clicked just when it stands on another category. On the right one the window
      // has already selected the next unit by itself.
      if (n.Cur != n.Category) ClickDetailUnit(side, n.Unit);
      // No selected unit reads as 0 and ends the run with false; the ASSERT_TRUE around DeployAll
      // then reports it.
      const int unit = Drive().Get([] { return Depl()->SelUnit ? static_cast<int>(Depl()->SelUnit->Uid) : 0; });
      if (!unit) return false;
      // A column of 0 is the answer for no hex found, as map columns count from 1.
      const THexPos target = Drive().Get([side, unit] { return ChooseDeployHex(&Units[side][unit]); });
      if (!target.Col) {
        ADD_FAILURE() << "no hex for unit " << unit;
        return false;
      }
      ClickHex(target);
      // The click gives no answer of its own, so the unit's hex is read back; a refused placement
      // shows as a difference, with the reason in the error text.
      const THexPos at = Drive().Get([side, unit] { return Units[side][unit].Hex; });
      if (!(at == target)) {
        ADD_FAILURE() << "unit " << unit << " not placed: " << Err();
        return false;
      }
    }
    return false;
  }
};

// One game to deploy. Name is also the last part of the test's name, so it must be unique and hold
// just letters, digits or underscores.
struct ScenarioRow {
  const char* Name;
  GameChoice Game;
};

// GoogleTest finds this by the argument's type and prints the name, where it would otherwise print
// the bytes of the record.
void PrintTo(const ScenarioRow& r, std::ostream* os) {
  *os << r.Name;
}

// The fields of the game are the year, the season, whether it is the campaign, and the side that
// this copy plays. The play mode is left at its default here; tests that need another give it as a
// fifth value.
const ScenarioRow kScenarios[] = {
    {"Summer41Soviet", {1941, SeasonSummer, false, SideSoviet}},
    {"Summer41German", {1941, SeasonSummer, false, SideGerman}},
    {"Summer42Soviet", {1942, SeasonSummer, false, SideSoviet}},
    {"Winter42German", {1942, SeasonWinter, false, SideGerman}},
    {"Winter42Soviet", {1942, SeasonWinter, false, SideSoviet}},
    {"Winter43Soviet", {1943, SeasonWinter, false, SideSoviet}},
    {"Summer43German", {1943, SeasonSummer, false, SideGerman}},
    {"Winter44German", {1944, SeasonWinter, false, SideGerman}},
};

class DeployScenario : public InitDepl, public testing::WithParamInterface<ScenarioRow> {};

TEST_P(DeployScenario, AScriptedPlayerDeploysUntilTheEndPasses) {
  // When NewGame gives false no game has been set up, so the test stops before it opens a window;
  // the other tests here do the same.
  if (!NewGame(GetParam().Game)) return;
  Open<TInitDeplPhase>();
  const int side = GetParam().Game.Side;
  EXPECT_NE(OrderBoxText.find("As the "), std::string::npos);
  EXPECT_EQ(Title1(), "Select a unit, placement");
  // Name is made a std::string because == on two char pointers would compare addresses. One
  // scenario is enough for the picture.
  ASSERT_TRUE(DeployAll(side, std::string(GetParam().Name) == "Summer41Soviet" ? "deploy-sum41-soviet" : nullptr));
  EXPECT_EQ(Title1(), "To readjust, select a unit");
  // The answer must be queued before the end is tried, since the verification question comes up
  // inside EndPhase.
  Boxes.Answers = {IDYES};
  EndPhase();
  EXPECT_FALSE(PhaseOpen()) << Err();
  EXPECT_NE(std::find(Boxes.Texts.begin(), Boxes.Texts.end(), "Verification: Deployment complete?"), Boxes.Texts.end());
  // The contested hexes start as battles: every unit there is engaged.
  const auto engaged = [](const THexPos& h) {
    // Goes through the stacks of both sides, as a battle with one side not marked would be just as
    // wrong.
    const THexStack& st = HexStacks[h.Col][h.Row];
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < st.Count[s]; ++i)
        if (!Units[s][st.Ids[s][i]].Engaged) return false;
    return true;
  };
  const GameChoice g = GetParam().Game;
  // Winter 1942 meets both conditions, so Stalingrad and Volkhov are checked there; Summer 1943
  // gets Volkhov alone, and the 1941 and 1944 games get neither.
  if (g.Year == 1942 && g.Season == SeasonWinter) {
    EXPECT_TRUE(Drive().Get([&] { return engaged(StalingradHex); }));
  }
  if (g.Year == 1942 || g.Year == 1943) {
    EXPECT_TRUE(Drive().Get([&] { return engaged(VolkhovHex); }));
  }
}

INSTANTIATE_TEST_SUITE_P(RealFiles, DeployScenario, testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.Name); });

// Each special check, broken once after a good deployment, is refused with its text.
struct BreakRow {
  // Refusal is compared with the whole error text, so a refusal for some other reason doesn't
  // pass.
  const char* Name;
  GameChoice Game;
  THexPos Hex;  // one unit of the side leaves it
  const char* Refusal;
};

void PrintTo(const BreakRow& r, std::ostream* os) {
  *os << r.Name;
}

// Each row names a hex that the deployment must hold and the text that answers when it is thinned
// out. Moscow needs 3 units, for example: if exactly 3 stand there, the first to leave brings the
// refusal, and if 4 do, the second.
const BreakRow kBreaks[] = {
    {"Moscow", {1941, SeasonSummer, false, SideSoviet}, {16, 10}, "Must place 3 units in Moscow"},
    {"Leningrad", {1941, SeasonSummer, false, SideSoviet}, {14, 4}, "Must place 2 units in Leningrad"},
    {"MajorCity", {1941, SeasonSummer, false, SideSoviet}, {9, 9}, "Must have one unit in each major city"},
    {"Stalingrad", {1942, SeasonWinter, false, SideGerman}, StalingradHex, "Insufficient units in Stalingrad"},
    {"Volkhov", {1942, SeasonSummer, false, SideSoviet}, VolkhovHex, "One unit must be placed in Volkhov"},
    {"Kremenchug", {1943, SeasonWinter, false, SideSoviet}, KremenchugHex, "Insufficient units west of Kremenchug"},
    {"Courland", {1944, SeasonWinter, false, SideGerman}, CourlandHexes[0], "Must have 8 units in Courland"},
};

class BreakSpecialCheck : public InitDepl, public testing::WithParamInterface<BreakRow> {};

// Starts from a deployment with every unit placed, so that the end of the phase is refused for the
// thinned hex and not for a unit still waiting.
TEST_P(BreakSpecialCheck, RefusedWithItsText) {
  const BreakRow& row = GetParam();
  if (!NewGame(row.Game)) return;
  Open<TInitDeplPhase>();
  ASSERT_TRUE(DeployAll(row.Game.Side));
  const int side = row.Game.Side;
  const THexPos h = row.Hex;
  // Units leave the hex one by one, each moved by the panel to a rear hex that accepts it, until the
  // end of the phase is refused.
  for (int k = 0; k < 4 && Err() != row.Refusal; ++k) {
    // Slot 0 is read anew in each pass, as the stack changes when a unit leaves; an id of 0 would
    // mean that the hex is empty and still no refusal came.
    const int unit = Drive().Get([side, h] { return static_cast<int>(HexStacks[h.Col][h.Row].Ids[side][0]); });
    ASSERT_NE(unit, 0);
    ClickUnitOnMap(side, unit);
    // Looks for a place that upsets no other special check: outside the named areas, without a
    // city, and not the hex being emptied.
    const THexPos rear = Drive().Get([side, unit, h] {
      const TUnitRec* u = &Units[side][unit];
      for (std::int16_t c = 1; c <= MapCols; ++c)
        for (std::int16_t r = 1; r <= MapRows; ++r) {
          const THexPos p{c, r};
          if (p == h || AreaGrid[c][r] != AreaNone || HexArray[c][r].City) continue;
          // The check gives a refusal when the unit may not stand there, so the first hex without
          // one is taken.
          if (!ScenPlacementCheck(u, p, IsSummer41Rule())) return p;
        }
      return THexPos{};
    });
    ASSERT_NE(rear.Col, 0);
    ClickHex(rear);
    // Confirmed before the end is tried: if the unit had stayed, the refusal could not be laid to
    // its leaving.
    ASSERT_EQ(Drive().Get([side, unit] { return Units[side][unit].Hex; }), rear) << Err();
    EndPhase();
  }
  EXPECT_TRUE(PhaseOpen());
  EXPECT_EQ(Err(), row.Refusal);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, BreakSpecialCheck, testing::ValuesIn(kBreaks),
                         [](const auto& info) { return std::string(info.param.Name); });

// Two clicks on the map, two different refusals: the hex belongs to the enemy, or it is friendly
// but of a terrain that no unit may enter.
TEST_F(InitDepl, RefusalsOfAPlacementByTheMap) {
  if (!NewGame({1941, SeasonSummer, false, SideSoviet})) return;
  Open<TInitDeplPhase>();
  // The window selects a first unit when it opens, so the map can be clicked at once.
  const int unit = Drive().Get([] { return static_cast<int>(Depl()->SelUnit->Uid); });
  // Takes a plain function pointer, so the conditions passed to it must be lambdas without
  // captures. It goes down each column in turn and gives an empty position when nothing matches.
  const auto find = [](bool (*pred)(const THexRec&)) {
    for (std::int16_t c = 1; c <= MapCols; ++c)
      for (std::int16_t r = 1; r <= MapRows; ++r)
        if (pred(HexArray[c][r])) return THexPos{c, r};
    return THexPos{};
  };
  const THexPos german = Drive().Get([&] { return find([](const THexRec& h) { return h.Control == SideGerman; }); });
  // A Soviet hex made a lake of the sea for the test.
  const THexPos box = Drive().Get([&] {
    const THexPos p = find([](const THexRec& h) { return h.Control == SideSoviet && h.City == 0; });
    // Adds the flag to the terrain already there. The hex stays Soviet and without a city, so the
    // terrain is what gets refused.
    HexArray[p.Col][p.Row].Terrain |= TerrainSea;
    return p;
  });
  ClickHex(german);
  EXPECT_EQ(Err(), "Invalid hex to deploy");
  ClickHex(box);
  EXPECT_EQ(Err(), "Invalid terrain");
  // After both refusals the unit still has the empty position of one never placed.
  EXPECT_EQ(Drive().Get([unit] { return Units[SideSoviet][unit].Hex; }), THexPos{});
}

// Takes a step from one infantry unit before it is placed and gives it to another afterwards. The
// phase may end just when the class is back in balance, and the messages must carry each change
// once.
TEST_F(InitDepl, StrengthShiftsBetweenUnitsOfAClass) {
  if (!NewGame({1942, SeasonSummer, false, SideSoviet})) return;
  Open<TInitDeplPhase>();
  Drive().Call([] { ShowForcesWin(MainWn); });
  // The first candidate of category 1, which the window has selected on opening; the buttons below
  // therefore act on it.
  const int a = Drive().Get([] { return static_cast<int>(Depl()->AvailUnit[1]); });
  const int stepsA = Drive().Get([a] { return static_cast<int>(Units[SideSoviet][a].Steps); });
  Command(IDC_PHASE4);  // "-"
  EXPECT_EQ(Drive().Get([a] { return static_cast<int>(Units[SideSoviet][a].Steps); }), stepsA - 1);
  // The balance of the class: -1 says that one step was taken and not yet given to another unit.
  // At 0 the sizes are settled.
  EXPECT_EQ(Drive().Get([] { return SizesToAdjust[UnitInfantry]; }), -1);
  // Placed after the change: the strength travels in its placement, not in the adjusted units.
  RecordingComms comms;
  // The recorder is set up just before this, so Sent starts with the placements.
  ASSERT_TRUE(DeployAll(SideSoviet));
  Boxes.Answers = {IDYES};
  EndPhase();
  EXPECT_TRUE(PhaseOpen());
  // All units are placed, yet the end is refused for the one step that is still owed.
  EXPECT_EQ(Err(), "Need to adjust sizes");
  // One step back onto another infantry unit, then the end passes and sends 21 for it alone.
  int b = 0;
  for (int i = 1; i < UnitsPerSide && !b; ++i)
    if (i != a && Drive().Get([i] {
          // The receiver must be on the map, of the same class, no satellite, and below its full
          // strength, or "+" could not give it the step. The unit that lost the step is left out,
          // since giving it back would leave nothing to send.
          const TUnitRec& u = Units[SideSoviet][i];
          return u.Status == StatusOnMap && u.Type == UnitInfantry && !(u.Flags & UnitFlagSatellite) &&
                 u.Steps < u.MaxSteps;
        }))
      b = i;
  ASSERT_NE(b, 0);
  ClickUnitOnMap(SideSoviet, b);
  Command(IDC_PHASE3);  // "+"
  EndPhase();
  EXPECT_FALSE(PhaseOpen()) << Err();
  std::vector<std::uint8_t> adjusted;
  // The message holds pairs of unit and steps, closed by a 0. For the one receiver that makes
  // three bytes: its number, its new strength, 0.
  for (const SentMsg& m : comms.Sent)
    if (m.Type == MsgAdjustedUnits) adjusted = m.Data;
  const int stepsB = Drive().Get([b] { return static_cast<int>(Units[SideSoviet][b].Steps); });
  EXPECT_EQ(adjusted, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(stepsB), 0}));
  const THexPos aHex = Drive().Get([a] { return Units[SideSoviet][a].Hex; });
  bool placedWithSteps = false;
  // A placement carries the unit, column, row and steps. The first unit must show its strength
  // less one here, which is why it is missing from the adjusted units.
  for (const SentMsg& m : comms.Sent)
    if (m.Type == MsgUnitPlaced && m.Data[0] == a)
      placedWithSteps = m.Data[1] == aHex.Col && m.Data[2] == aHex.Row && m.Data[3] == stepsA - 1;
  EXPECT_TRUE(placedWithSteps);
}

// A placed unit can be picked up again from the map; a click on the hex where it already stands
// lets go of it and must not count as a move.
TEST_F(InitDepl, ReadjustingMovesAPlacedUnitAndItsOwnHexDeselects) {
  if (!NewGame({1941, SeasonSummer, false, SideSoviet})) return;
  Open<TInitDeplPhase>();
  ASSERT_TRUE(DeployAll(SideSoviet));
  RecordingComms comms;
  // This is the hex that the Moscow check wants filled, so a finished deployment has a unit in its
  // first slot.
  const int unit = Drive().Get([] { return static_cast<int>(HexStacks[16][10].Ids[SideSoviet][0]); });
  ClickUnitOnMap(SideSoviet, unit);
  SaveScreen("phases", "deploy-readjust");
  ClickHex({16, 10});
  EXPECT_EQ(Drive().Get([] { return Depl()->SelUnit; }), nullptr);
  // Nothing is sent, as the other copy has the unit on this hex already.
  EXPECT_TRUE(comms.Sent.empty());
}

// In the campaign the units stand on the map from the start, so nothing is placed from the panel:
// a unit is picked up and may be set down again within its own area.
TEST_F(InitDepl, CampaignMovesWithinTheArea) {
  if (!NewGame({1941, SeasonSummer, true, SideSoviet})) return;
  Open<TInitDeplPhase>();
  EXPECT_EQ(Title1(), "Select unit to adjust");
  const int unit = Drive().Get([] { return static_cast<int>(HexStacks[7][5].Ids[SideSoviet][0]); });
  // A unit number of 0 would mean an empty slot, and the clicks below would then select nothing.
  ASSERT_NE(unit, 0);
  ClickUnitOnMap(SideSoviet, unit);
  EXPECT_EQ(Title1(), "Select new deployment hex");
  EXPECT_EQ(Drive().Get([] { return std::string(TitleMsg2); }), "Baltic Military District");
  // Selecting the unit also shows where it may go: the window notes its area, names it in the
  // second title line and frames its hexes.
  EXPECT_EQ(Drive().Get([] { return Depl()->ZoneShown; }), AreaBaltic);
  EXPECT_NE(Drive().Get([] { return HexFrameColor[7][6]; }), HBRUSH{0});
  SaveScreen("phases", "deploy-campaign-zone");
  // A hex outside the area is refused, but the unit stays selected, so the next click on the map
  // can still move it.
  ClickHex({8, 6});
  EXPECT_EQ(Err(), "Invalid start line hex");
  RecordingComms comms;
  ClickHex({7, 7});
  EXPECT_EQ(Drive().Get([unit] { return Units[SideSoviet][unit].Hex; }), (THexPos{7, 7}));
  // The frames drawn for the selection must go once the unit has moved, or they would show an area
  // for a unit no longer chosen.
  EXPECT_EQ(Drive().Get([] { return HexFrameColor[7][6]; }), HBRUSH{0});
  // The recorder started after the refused click, so this one message belongs to the move.
  ASSERT_EQ(comms.Sent.size(), 1u);
  EXPECT_EQ(comms.Sent[0].Type, MsgUnitPlaced);
  // Cancel puts the panel back to choosing.
  ClickUnitOnMap(SideSoviet, unit);
  Command(IDC_PHASECANCEL);
  EXPECT_EQ(Title1(), "Select unit to adjust");
}

// PBEM, performing, the incoming file the second deployment: the window only replays it.
TEST_F(InitDepl, APBEMReplayOfTheOpponentsSetupAppliesItAndCloses) {
  if (!NewGame({1942, SeasonSummer, false, SideGerman, ModePBEM})) return;
  Drive().Call([] {
    // Both are set before the window opens, since the checks right after Open expect it to have
    // chosen replay by then.
    PBEMPerforming = 1;
    RecvMoveFileStep = PBEM_SECONDSETUP;
  });
  RecordingComms comms;
  Open<TInitDeplPhase>();
  // This side counts as done from the start and the other does not, so the opponent's end message
  // is all that the window still waits for.
  EXPECT_TRUE(Drive().Get([] { return Depl()->Replaying && Depl()->LocalDone && !Depl()->OtherDone; }));
  EXPECT_EQ(Title1(), "Replaying setup...");
  EXPECT_TRUE(Drive().Get([] { return Depl()->AvailUnit[1] == 0 && Depl()->SelUnit == nullptr; })) << "no candidates";
  const int unit = Drive().Get([] {
    // Any Soviet unit already on the map will do; unit numbers start at 1, which leaves 0 free to
    // mean none.
    for (int i = 1; i <= SideInfo[SideSoviet].UnitCount; ++i)
      if (Units[SideSoviet][i].Status == StatusOnMap) return i;
    return 0;
  });
  // The bytes are unit, column 15, row 8 and 1 step, so the unit must turn up at 15,8.
  Drive().Call([unit] { DeliverGameMsg(MsgUnitPlaced, {static_cast<std::uint8_t>(unit), 15, 8, 1}); });
  Drive().Settle();
  EXPECT_EQ(Drive().Get([unit] { return Units[SideSoviet][unit].Hex; }), (THexPos{15, 8})) << Err();
  Drive().Call([] { DeliverGameMsg(MsgDeployDone, {0, 0}); });
  Drive().Settle();
  EXPECT_FALSE(PhaseOpen());
  // A replay must not answer: the moves come from the opponent's file and are not this side's to
  // send.
  EXPECT_TRUE(comms.Sent.empty());
}

// The Germans deploy first in this game. Their own end is sent but leaves the window open, as it
// closes when both sides are done, here on the other side's message.
TEST_F(InitDepl, InteractiveFirstDeployerWaitsAndTheOthersEndClosesIt) {
  if (!NewGame({1942, SeasonSummer, false, SideGerman, ModeInteractive})) return;
  RecordingComms comms;
  Open<TInitDeplPhase>();
  ASSERT_TRUE(DeployAll(SideGerman));
  Boxes.Answers = {IDYES};
  EndPhase();
  EXPECT_TRUE(PhaseOpen());
  EXPECT_EQ(Title1(), "Waiting for other side");
  SaveScreen("phases", "deploy-waiting");
  // The end goes out after the placements, so that the other copy has the whole deployment when it
  // reads it.
  EXPECT_EQ(comms.SentTypes().back(), MsgDeployDone);
  Drive().Call([] { DeliverGameMsg(MsgDeployDone, {0, 0}); });
  Drive().Settle();
  EXPECT_FALSE(PhaseOpen());
}

// Both copies end at once: the other side's end arrives while this side's own end still waits for
// its send. The window closes once, after its own end is sent, and the next phase opens alone.
TEST_F(InitDepl, TheOtherSidesEndDuringTheOwnEndClosesOnce) {
  if (!NewGame({1942, SeasonSummer, false, SideGerman, ModeInteractive})) return;
  RecordingComms comms;
  Open<TInitDeplPhase>();
  ASSERT_TRUE(DeployAll(SideGerman));
  // Static so that the observer, a lambda without captures, can count in it. It is set to 0 apart
  // from its declaration because a static keeps its value when the test is repeated in one run.
  static int stepsRun;
  stepsRun = 0;
  Drive().Call([] {
    Depl()->SizeChanged[1] = 1;  // so the end waits for the adjusted units' answer
    // The next phase waits on this copy for the other's weather.
    GameStep = GameStepBeginTurn;
    // Counts the steps of the sequencer. One end of the phase must cause one step, and a window
    // that closed twice would show as more.
    SetStepObserver([](std::int16_t) { ++stepsRun; });
  });
  // Runs inside the wait for an answer: the other side's end is delivered and the queue emptied,
  // so that anything it posts is handled before this side's own end has been sent.
  comms.DuringWait = [] {
    DeliverGameMsg(MsgDeployDone, {0, 0});
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  Boxes.Answers = {IDYES};
  EndPhase();
  // Taken off before the checks, so that a failed ASSERT below can't leave it in place for the
  // next test.
  Drive().Call([] { SetStepObserver(nullptr); });
  for (const std::string& t : Boxes.Texts) EXPECT_EQ(t.find("phasemsg"), std::string::npos) << t;
  const std::vector<int> sent = comms.SentTypes();
  // Guards the index below: with fewer than two messages, size() - 2 would wrap round to a huge
  // number.
  ASSERT_GE(sent.size(), 2u);
  // The order matters: the adjusted strengths go first and the end of the deployment last, even
  // though the other side's end broke in between them.
  EXPECT_EQ(sent[sent.size() - 2], MsgAdjustedUnits);
  EXPECT_EQ(sent.back(), MsgDeployDone);
  EXPECT_EQ(stepsRun, 1);
  // The phase after this one is open with a live window, and the count of 1 below shows that no
  // second one was opened beside it.
  EXPECT_TRUE(Drive().Get([] { return dynamic_cast<TWeatherWn*>(PhaseWin) != nullptr && PhaseWin->HWindow; }));
  EXPECT_EQ(Drive().Get([] { return int(PhaseWinExists); }), 1);
}

// As second deployer in the campaign this side gets no End Phase button at first; the other side's
// end message brings it.
TEST_F(InitDepl, CampaignSecondDeployerGetsEndPhaseOnceTheOtherSideIsDone) {
  if (!NewGame({1941, SeasonSummer, true, SideGerman, ModeInteractive})) return;
  RecordingComms comms;
  Open<TInitDeplPhase>();
  EXPECT_EQ(Drive().Get([] { return Depl()->EndPhaseBtn; }), nullptr);
  Drive().Call([] { DeliverGameMsg(MsgDeployDone, {0, 0}); });
  Drive().Settle();
  EXPECT_NE(Drive().Get([] { return Depl()->EndPhaseBtn; }), nullptr);
  Boxes.Answers = {IDYES};
  Command(IDC_ENDPHASE);
  EXPECT_FALSE(PhaseOpen()) << Err();
}

// The Soviets deploy second in this game. They may place everything early, but their end is
// refused until the other side's end has come, and the same command then passes.
TEST_F(InitDepl, InteractiveSecondDeployerCannotFinishFirst) {
  if (!NewGame({1942, SeasonSummer, false, SideSoviet, ModeInteractive})) return;
  RecordingComms comms;
  Open<TInitDeplPhase>();
  ASSERT_TRUE(DeployAll(SideSoviet));
  EndPhase();
  EXPECT_EQ(Err(), "Other side not yet completed");
  Drive().Call([] { DeliverGameMsg(MsgDeployDone, {0, 0}); });
  Drive().Settle();
  EXPECT_EQ(Err(), "Other side now completed");
  Boxes.Answers = {IDYES};
  EndPhase();
  EXPECT_FALSE(PhaseOpen()) << Err();
}

// The other copy's messages: the good ones change the other side, each bad one is taken out and
// refused whole.
TEST_F(InitDepl, TheOtherCopysMessagesAreCheckedWhole) {
  if (!NewGame({1942, SeasonSummer, false, SideSoviet, ModeInteractive})) return;
  RecordingComms comms;
  Open<TInitDeplPhase>();
  // A constant known to the compiler, so it can stand in the byte lists below without a cast; max
  // is read from the game, and max + 1 needs one.
  const int g = 5;
  const std::uint8_t max = Drive().Get([] { return static_cast<std::uint8_t>(Units[SideGerman][5].MaxSteps); });
  // Each row has one fault: a byte missing, a unit or a hex out of range, more steps than the unit
  // can have, a list without its closing 0, or a setup of 239 bytes where 240 are needed.
  struct Row {
    const char* Name;
    std::uint16_t Type;
    std::vector<std::uint8_t> Data;
  } bad[] = {
      {"ShortPlacement", MsgUnitPlaced, {g, 4, 8}},
      {"UnitZero", MsgUnitPlaced, {0, 4, 8, 1}},
      {"UnitPastTheSide", MsgUnitPlaced, {70, 4, 8, 1}},
      {"OffTheMap", MsgUnitPlaced, {g, 29, 8, 1}},
      {"RowZero", MsgUnitPlaced, {g, 4, 0, 1}},
      {"StepsAboveMax", MsgUnitPlaced, {g, 4, 8, static_cast<std::uint8_t>(max + 1)}},
      {"AdjustedEven", MsgAdjustedUnits, {g, 1}},
      {"AdjustedNoEnd", MsgAdjustedUnits, {g, 1, 7}},
      {"AdjustedBadUnit", MsgAdjustedUnits, {99, 1, 0}},
      {"SetupShort", MsgSetup, std::vector<std::uint8_t>(239, 0)},
  };
  for (const Row& r : bad) {
    comms.Calls.clear();
    Drive().Call([&r] { DeliverGameMsg(r.Type, r.Data); });
    Drive().Settle();
    // The refused message must also have left the slot; refusing it is not enough.
    EXPECT_EQ(Drive().Get([] { return MsgInSlot(); }), false) << r.Name;
    // Looks for the start of the text alone, as the numbers that follow differ from one refusal to
    // another.
    EXPECT_NE(std::find_if(comms.Calls.begin(), comms.Calls.end(),
                           [](const std::string& c) { return c.rfind("Reject EnDepl", 0) == 0; }),
              comms.Calls.end())
        << r.Name;
    // Checked after each row, so a message that was applied in part before its refusal is caught
    // under the name of its row.
    EXPECT_EQ(Drive().Get([] { return Units[SideGerman][5].Hex; }), THexPos{}) << r.Name;
  }
  // The same unit in a good message: it now takes its hex and 1 step, which shows that the
  // refusals before did not block it.
  Drive().Call([] { DeliverGameMsg(MsgUnitPlaced, {5, 4, 8, 1}); });
  Drive().Settle();
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][5].Hex; }), (THexPos{4, 8}));
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][5].Steps; }), 1);
  Drive().Call([] { DeliverGameMsg(MsgAdjustedUnits, {5, 2, 0}); });
  Drive().Settle();
  // From 1 step to 2: the adjustment sets the strength to the value sent. It does not add to it,
  // which would give 3.
  EXPECT_EQ(Drive().Get([] { return Units[SideGerman][5].Steps; }), 2);
  // A type that this phase doesn't handle is reported in the error line.
  Drive().Call([] { DeliverGameMsg(17, {}); });
  Drive().Settle();
  EXPECT_EQ(Err(), "EnDepl : Bad Msg = 17");
}

TEST_F(InitDepl, ASetupSavedIsLoadedAgainAndSentWhole) {
  if (!NewGame({1942, SeasonSummer, false, SideSoviet})) return;
  Open<TInitDeplPhase>();
  // Saving is refused until the deployment passes.
  Drive().Call([] { ::PostMessage(PhaseWin->HWindow, WM_SAVESETUP, 0, 0); });
  Drive().Settle();
  EXPECT_EQ(Boxes.Texts.back(), "Save Setup: Can't save until setup complete");
  ASSERT_TRUE(DeployAll(SideSoviet));
  Drive().Call([] { ::PostMessage(PhaseWin->HWindow, WM_SAVESETUP, 0, 0); });
  // Saving opens a file dialog that waits for its answer, so the test finds it by its title, fills
  // in the edit field with the id 1152 and presses OK.
  HWND box = platform::FindBox(Drive(), "Enter Filename to Save Setup");
  ASSERT_NE(box, HWND{0});
  ASSERT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(box, 1152), "mine"));
  ASSERT_TRUE(platform::PressButton(Drive(), box, "OK"));
  Drive().Settle();
  // The name was typed without an extension, and the file of the Soviet side ends in .sov. The
  // file is longer than the 240 bytes in which the same setup is sent.
  ASSERT_EQ(std::filesystem::file_size("mine.sov"), 489u);
  TSetupFile saved;
  ASSERT_EQ(ReadSetupFile("mine.sov", &saved), SetupRead::Ok);

  // Everything moved away again by hand: the load puts it back and sends it.
  const int unit = Drive().Get([] { return static_cast<int>(HexStacks[15][5].Ids[SideSoviet][0]); });
  // One unit is moved so that the state differs from the file; without that the load could do
  // nothing and still pass.
  ClickUnitOnMap(SideSoviet, unit);
  ClickHex({15, 8});
  RecordingComms comms;
  Drive().Call([] { ::PostMessage(PhaseWin->HWindow, WM_LOADSETUP, 0, 0); });
  box = platform::FindBox(Drive(), "Enter Filename of Setup");
  ASSERT_NE(box, HWND{0});
  ASSERT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(box, 1152), "mine.sov"));
  ASSERT_TRUE(platform::PressButton(Drive(), box, "OK"));
  Drive().Settle();
  // Builds a setup from the live state and compares it with the one read from the file, so every
  // record counts and not just the unit that was moved.
  EXPECT_EQ(Drive().Get([] { return BuildSetupFile(SideSoviet); }), saved);
  // One message for the whole setup, not one for each unit, and it waits for the answer.
  ASSERT_EQ(comms.Sent.size(), 1u);
  EXPECT_EQ(comms.Sent[0].Type, MsgSetup);
  EXPECT_TRUE(comms.Sent[0].Waited);
  EXPECT_EQ(comms.Sent[0].Data.size(), 240u);
}

// A deployment made by the scripted player, saved as a file, loads through the menu and ends the phase
// (two-copy tests deploy this way). The file is made on the test's own fresh game, which must hold the
// terrain the program's deployment opens with (exit boxes refused), or the file fails there.
class ScriptedSetupFile : public InitDepl, public testing::WithParamInterface<ScenarioRow> {};

TEST_P(ScriptedSetupFile, LoadsAndEndsThePhase) {
  const GameChoice g = GetParam().Game;
  TSetupFile f;
  // The answer is the text of what went wrong, so a failure shows its reason. This is done before
  // NewGame, so the load below meets a game with nothing deployed yet.
  ASSERT_EQ(Drive().Get([&f, g] { return MakeDeployedSetup(g.Year, g.Season, g.Side, &f); }), "");
  // The extension goes with the side, .ger or .sov.
  const char* name = g.Side == SideGerman ? "hans.ger" : "ivan.sov";
  ASSERT_EQ(WriteSetupFile(name, f), SetupWrite::Ok);
  if (!NewGame(g)) return;
  Open<TInitDeplPhase>();
  // No unit of the file stands on an exit box of the game it is loaded into.
  for (int i = 1; i < UnitsPerSide; ++i) {
    const TSetupUnitRec r = f.Units[i];
    // A column of 0 marks a unit that the file doesn't place, so there is no hex to look at.
    if (!r.Col) continue;
    EXPECT_FALSE(Drive().Get([r] { return (HexArray[r.Col][r.Row].BaseTerrain & TerrainExitBox) != 0; }))
        << "unit " << i << " at " << r.Col << "," << r.Row;
  }
  Drive().Call([] { ::PostMessage(PhaseWin->HWindow, WM_LOADSETUP, 0, 0); });
  const HWND box = platform::FindBox(Drive(), "Enter Filename of Setup");
  ASSERT_NE(box, HWND{0});
  ASSERT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(box, 1152), name));
  ASSERT_TRUE(platform::PressButton(Drive(), box, "OK"));
  Drive().Settle();
  // The load must leave the window as if the last unit had just been placed by hand, as the end of
  // the phase depends on that.
  EXPECT_TRUE(Drive().Get([] { return Depl()->AllPlaced != 0; })) << testing::PrintToString(Boxes.Texts);
  EXPECT_EQ(Drive().Get([g] { return BuildSetupFile(g.Side); }), f) << "every record as the file holds it";
  Boxes.Answers = {IDYES};
  EndPhase();
  EXPECT_FALSE(PhaseOpen()) << Err() << testing::PrintToString(Boxes.Texts);
}

// A choice of the scenarios above, with both sides among them, since each side has its own file
// extension.
const ScenarioRow kSetupFiles[] = {
    {"Summer41Soviet", {1941, SeasonSummer, false, SideSoviet}},
    {"Summer41German", {1941, SeasonSummer, false, SideGerman}},
    {"Winter42German", {1942, SeasonWinter, false, SideGerman}},
};
INSTANTIATE_TEST_SUITE_P(RealFiles, ScriptedSetupFile, testing::ValuesIn(kSetupFiles),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InitDepl, ABadSetupFileIsRefusedWithTheFailedCheck) {
  if (!NewGame({1942, SeasonSummer, false, SideSoviet})) return;
  Open<TInitDeplPhase>();
  // Built before anything is placed, so it is a well-formed file of this scenario in which the
  // test can put one fault at a time.
  TSetupFile f = Drive().Get([] { return BuildSetupFile(SideSoviet); });
  const int unit = Drive().Get([] { return static_cast<int>(Depl()->AvailUnit[1]); });
  const THexPos sea = Drive().Get([] {
    for (std::int16_t c = 1; c <= MapCols; ++c)
      for (std::int16_t r = 1; r <= MapRows; ++r)
        if (HexArray[c][r].Terrain & TerrainSea) return THexPos{c, r};
    return THexPos{};
  });
  // Puts one unit on a sea hex and keeps its strength, so its position is the one thing wrong with
  // the record.
  f.Units[unit] = {sea.Col, sea.Row, f.Units[unit].Steps};
  ASSERT_EQ(WriteSetupFile("sea.sov", f), SetupWrite::Ok);
  // The second file says it belongs to the other side. It still holds the unit at sea, so the text
  // it brings shows that the side is checked before the positions.
  f.Side = SideGerman;
  ASSERT_EQ(WriteSetupFile("german.sov", f), SetupWrite::Ok);
  RecordingComms comms;
  for (const char* name : {"sea.sov", "german.sov"}) {
    Drive().Call([] { ::PostMessage(PhaseWin->HWindow, WM_LOADSETUP, 0, 0); });
    HWND box = platform::FindBox(Drive(), "Enter Filename of Setup");
    ASSERT_NE(box, HWND{0});
    ASSERT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(box, 1152), name));
    ASSERT_TRUE(platform::PressButton(Drive(), box, "OK"));
    Drive().Settle();
  }
  // Makes sure that both loads brought up a box before the last two texts are read; they come in
  // the order of the files.
  ASSERT_GE(Boxes.Texts.size(), 2u) << testing::PrintToString(Boxes.Texts);
  EXPECT_EQ(Boxes.Texts[Boxes.Texts.size() - 2], "Load Setup: Invalid hex to deploy");
  EXPECT_EQ(Boxes.Texts.back(), "Error: Setup file not compatible\nwith scenario");
  // Neither file may reach the other copy or leave a unit on the map: a setup is taken whole or
  // not at all.
  EXPECT_TRUE(comms.Sent.empty());
  EXPECT_EQ(Drive().Get([unit] { return Units[SideSoviet][unit].Hex; }), THexPos{});
}

// The first deployer's window stays open while it waits for the other side, so the menu can still
// reach it. A load then would change a deployment already reported as complete.
TEST_F(InitDepl, NoLoadAfterTheSideHasFinished) {
  if (!NewGame({1942, SeasonSummer, false, SideGerman, ModeInteractive})) return;
  RecordingComms comms;
  Open<TInitDeplPhase>();
  ASSERT_TRUE(DeployAll(SideGerman));
  Boxes.Answers = {IDYES};
  EndPhase();
  // Makes sure that the side really has finished, so that the refusal below is the one for a
  // completed deployment.
  ASSERT_TRUE(Drive().Get([] { return Depl()->LocalDone != 0; }));
  Drive().Call([] { ::PostMessage(PhaseWin->HWindow, WM_LOADSETUP, 0, 0); });
  Drive().Settle();
  EXPECT_EQ(Boxes.Texts.back(), "Load Setup: Deployment already complete");
}

}  // namespace
