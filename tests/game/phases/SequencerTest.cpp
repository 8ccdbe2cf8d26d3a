// The sequencer's steps, one row each per mode: what a step sets up, which step follows, and whether
// it opens a window (and which), posts, goes on in the same call or stops. Rows walk the step table.
#include <gtest/gtest.h>

#include <cstring>

#include "comms/MoveFiles.h"
#include "display/Layout.h"
#include "display/MainWindow.h"
#include "display/VictoryWin.h"
#include "model/ModelState.h"
#include "phases/PlaceholderPhase.h"
#include "phases/SavePhase.h"
#include "phases/ScenExchange.h"
#include "phases/Sequencer.h"
#include "phases/SupplyPhase.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/support/RecordingComms.h"
#include "tests/support/RecordingPhaseFactory.h"

namespace {

// One row is one test case. The setup runs after the test has put its defaults in place, so it may
// override them, and next is compared with GameStep once the step has run. A step that stops
// usually leaves GameStep where it was, as MismatchEndsTheGame does with 2 and 2.
struct StepRow {
  const char* name;
  std::uint16_t mode;
  std::int16_t step;
  void (*setup)();
  StepOutcome outcome;
  std::int16_t next;
  const char* window;  // a factory record, "ScenEx", "Save", "Weather", "Supply", or "" for none
  bool (*check)();     // anything else the step must have done; null for nothing
  const char* boxes;   // the boxes shown, "caption: text" joined by "|"
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of StepRow. With
// it a failing case prints the row's name instead of the raw bytes of the struct.
void PrintTo(const StepRow& r, std::ostream* os) { *os << r.name; }

// A setup is a plain function pointer and cannot reach the fixture's comms. It raises this flag
// instead, and the test body turns the flag into a failing CloseSend result.
inline bool gUnfinished = false;

void None() {}
// Makes unit 1 the only HQ in the phasing side's range. It reads PhasingSide when called, so a row
// that needs a certain side must assign it first, as the HQActivation row does.
void HQOnMap() {
  SideInfo[PhasingSide].FirstHQ = SideInfo[PhasingSide].LastHQ = 1;
  Units[PhasingSide][1].Type = UnitHQ;
  Units[PhasingSide][1].Status = StatusOnMap;
}
void HQActive() {
  HQOnMap();
  Units[PhasingSide][1].HQActive = 1;
}
// Leaves HQActive alone: the blitz movement rows depend on HQBlitz and a unit with steps left,
// while the ordinary movement row uses HQActive.
void HQBlitzing() {
  HQOnMap();
  Units[PhasingSide][1].HQBlitz = 1;
  Units[PhasingSide][1].Steps = 2;
}

// Names the open phase window by its dynamic type. A window of no listed type gives "factory",
// which tells the test to look in the recording factory for what was asked for. With no window
// open the result is empty, so it matches rows that expect none.
std::string WindowKind() {
  if (!PhaseWin) return "";
  if (dynamic_cast<TScenExWn*>(PhaseWin)) return "ScenEx";
  if (dynamic_cast<TSaveGameWn*>(PhaseWin)) return "Save";
  if (dynamic_cast<TWeatherWn*>(PhaseWin)) return "Weather";
  if (dynamic_cast<TSupplyPhase*>(PhaseWin)) return "Supply";
  return "factory";
}

// Rows for the same step differ in mode or in state, so each branch of a step gets its own row.
// Step 27 in solitaire shows the pattern: with PlayerTurnsDone at 0 it goes back to 15 for the
// second player, and with 1 it goes on to 29, the turn's end. The lambdas capture nothing, which
// is what lets them convert to the function pointers in StepRow.
const StepRow kRows[] = {
    {"SolitaireScenExGoesOnIntoDeployment", ModeSolitaire, 0, None, StepOutcome::OnInto, 2, "", nullptr, ""},
    {"NetworkScenEx", ModeInteractive, 0, None, StepOutcome::Opened, 2, "ScenEx", nullptr, ""},
    {"PBEMScenEx", ModePBEM, 0, None, StepOutcome::Opened, 2, "ScenEx", nullptr, ""},
    {"SolitaireInitSave", ModeSolitaire, 1, None, StepOutcome::Opened, 3, "Save",
     [] { return LastSaveStep == 2; }, ""},
    {"NetworkInitSave", ModeInteractive, 1, None, StepOutcome::Opened, 5, "Save", nullptr, ""},
    {"PBEMInitSaveIsAFault", ModePBEM, 1, None, StepOutcome::Opened, 5, "Save", nullptr,
     "Fatal Error: PBEM game with initsave? [0] [0]"},
    {"SolitaireFirstDeployer", ModeSolitaire, 2, [] { Campaign = 1; }, StepOutcome::Opened, 1, "InitDepl",
     [] { return DeployFirstSide == SideSoviet && LocalSide == SideSoviet && PhasingSide == SideSoviet; }, ""},
    {"PBEMDeployment", ModePBEM, 2, None, StepOutcome::Opened, 7, "InitDepl", nullptr, ""},
    {"NetworkDeployment", ModeInteractive, 2, None, StepOutcome::Opened, 1, "InitDepl", nullptr, ""},
    {"ResumedJumpsToItsStep", ModeSolitaire, 2, [] { ResumeGame = 1; ResumeStep = 17; }, StepOutcome::Post, 17, "",
     nullptr, ""},
    {"MismatchEndsTheGame", ModeInteractive, 2, [] { ScenMismatch = 1; }, StepOutcome::Stopped, 2, "",
     [] { return Quitting == 1; }, ""},
    {"SecondDeployer", ModeSolitaire, 3, [] { DeployFirstSide = SideSoviet; }, StepOutcome::Opened, 5, "InitDepl",
     [] { return LocalSide == SideGerman && PhasingSide == SideGerman; }, ""},
    {"PBEMReplayDeployment", ModePBEM, 4, None, StepOutcome::Opened, 9, "InitDepl",
     nullptr, ""},
    {"SolitaireBeginTurnRollsTheWeather", ModeSolitaire, 5, None, StepOutcome::Post, 6, "",
     [] { return WeatherRoll >= 2 && WeatherRoll <= 12 && PlayerTurnsDone == 0; }, ""},
    {"GermanCopyWaitsForTheWeather", ModeInteractive, 5, [] { LocalSide = SideGerman; }, StepOutcome::Opened, 6,
     "Weather", nullptr, ""},
    {"FirstHalfHasProduction", ModeSolitaire, 6, [] { CurDate.Half = 1; }, StepOutcome::Post, 7, "", nullptr, ""},
    {"SecondHalfHasNone", ModeSolitaire, 6, [] { CurDate.Half = 2; }, StepOutcome::Post, 15, "", nullptr, ""},
    {"SolitaireGermanProduction", ModeSolitaire, 7, None, StepOutcome::Opened, 8, "Prod 0",
     [] { return PhasingSide == SideGerman && LocalSide == SideGerman; }, ""},
    {"NetworkProductionAtOnce", ModeInteractive, 7, [] { LocalSide = SideSoviet; }, StepOutcome::Opened, 15, "Prod 0",
     [] { return PhasingSide == SideSoviet; }, ""},
    {"PBEMFirstTurnPerforming", ModePBEM, 7, [] { PBEMPerforming = 1; TurnNumber = 0; }, StepOutcome::Opened, 30,
     "Prod 1", [] { return RecvMoveFileStep == 2; }, ""},
    {"PBEMCampaignFirstTurnHasNoProduction", ModePBEM, 7, [] { PBEMPerforming = 1; TurnNumber = 0; Campaign = 1; },
     StepOutcome::Post, 30, "", nullptr, ""},
    {"PBEMLaterTurnPerformingMakesKind7", ModePBEM, 7, [] { PBEMPerforming = 1; TurnNumber = 4; },
     StepOutcome::Opened, 10, "Prod 1", [] { return SendMoveFileStep == 7; }, ""},
    {"SovietProduction", ModeSolitaire, 8, None, StepOutcome::Opened, 15, "Prod 0",
     [] { return PhasingSide == SideSoviet; }, ""},
    {"PBEMReplayFirstProduction", ModePBEM, 9, None, StepOutcome::Opened, 14, "Prod 2", nullptr, ""},
    {"PBEMReplayProduction", ModePBEM, 10, None, StepOutcome::Opened, 12, "Prod 2", nullptr, ""},
    {"PBEMRollWeather", ModePBEM, 11, None, StepOutcome::Post, 30, "", [] { return RecvMoveFileStep == 7; }, ""},
    {"PBEMGetWeatherPerforming", ModePBEM, 12, [] { PBEMPerforming = 1; }, StepOutcome::Opened, 14, "Weather",
     [] { return PBEMSendWeather == 1; }, ""},
    {"PBEMSetFirstPlayer", ModePBEM, 13, [] { LocalSide = SideGerman; Weather = WeatherDry; }, StepOutcome::Post, 15,
     "", [] { return PBEMPerforming == 1 && RecvMoveFileStep == 4; }, ""},
    {"PBEMStartTurnLocalFirstGoesOn", ModePBEM, 14, [] { LocalSide = SideGerman; Weather = WeatherDry; },
     StepOutcome::OnInto, 15, "", [] { return PBEMPerforming == 1 && RecvMoveFileStep == 4; }, ""},
    {"PBEMStartTurnOtherFirstEndsTheMove", ModePBEM, 14, [] { LocalSide = SideSoviet; Weather = WeatherDry; },
     StepOutcome::Post, 30, "", [] { return PBEMPerforming == 0 && RecvMoveFileStep == 3; }, ""},
    {"HQActivationWithoutAnHQ", ModeSolitaire, 15, None, StepOutcome::Post, 16, "", nullptr, ""},
    {"HQActivation", ModeSolitaire, 15, [] { TurnFirstSide = SideGerman; PhasingSide = SideGerman; HQOnMap(); },
     StepOutcome::Opened, 16, "HQAct", [] { return TurnFirstSide == SideSoviet; }, ""},
    {"PBEMHQActivationMakesKind3", ModePBEM, 15, [] { PBEMPerforming = 1; }, StepOutcome::Post, 16, "",
     [] { return SendMoveFileStep == 3; }, ""},
    {"MovementWithoutAnActiveHQ", ModeSolitaire, 16, None, StepOutcome::Post, 17, "", nullptr, ""},
    {"Movement", ModeSolitaire, 16, HQActive, StepOutcome::Opened, 17, "MV", nullptr, ""},
    {"Mobilization", ModeSolitaire, 17, HQActive, StepOutcome::Opened, 18, "HQMob", nullptr, ""},
    {"CombatAlways", ModeSolitaire, 18, None, StepOutcome::Opened, 20, "Combat 0 1", nullptr, ""},
    {"PBEMCombatPerforming", ModePBEM, 18, [] { PBEMPerforming = 1; }, StepOutcome::Opened, 30, "Combat 1 1",
     [] { return RecvMoveFileStep == 4; }, ""},
    {"PBEMCombatResolving", ModePBEM, 18, None, StepOutcome::Opened, 20, "Combat 2 1", nullptr, ""},
    {"PBEMReplayCombat", ModePBEM, 19, None, StepOutcome::Opened, 20, "Combat 3 2", nullptr, ""},
    {"NoBlitzGoesToSupply", ModeSolitaire, 20, None, StepOutcome::Post, 26, "", nullptr, ""},
    {"BlitzMovement", ModeSolitaire, 20, HQBlitzing, StepOutcome::Opened, 22, "MV blitz", nullptr, ""},
    {"PBEMBlitzWithAFileOpenHalts", ModePBEM, 20, [] { HQBlitzing(); PBEMPerforming = 1; SendMoveFileStep = 3; },
     StepOutcome::Stopped, 20, "", [] { return Quitting == 1; }, "Fatal Error: BLITZMV_PID [0] [0]"},
    {"PBEMBlitzReplayWithAFileOpenHalts", ModePBEM, 21, [] { SendMoveFileStep = 4; }, StepOutcome::Stopped, 21, "",
     [] { return Quitting == 1; }, "Fatal Error: BLITZREPLAY_PID [0] [0]"},
    {"BlitzMobilization", ModeSolitaire, 22, HQActive, StepOutcome::Opened, 23, "HQMob blitz", nullptr, ""},
    {"BlitzCombat", ModeSolitaire, 23, None, StepOutcome::Opened, 26, "Combat 0 blitz 3", nullptr, ""},
    {"PBEMReplayBlitzCombat", ModePBEM, 24, None, StepOutcome::Opened, 26, "Combat 3 blitz 4", nullptr, ""},
    {"FirstPlayerTurnEnds", ModeSolitaire, 27, None, StepOutcome::Post, 15, "", nullptr, ""},
    {"SecondPlayerTurnEnds", ModeSolitaire, 27, [] { PlayerTurnsDone = 1; }, StepOutcome::Post, 29, "", nullptr, ""},
    {"PBEMFirstPlayerTurnEnds", ModePBEM, 27, [] { PhasingSide = SideGerman; Weather = WeatherDry; },
     StepOutcome::Post, 15, "", [] { return PBEMPerforming == 1 && TurnFirstSide == SideSoviet; }, ""},
    {"PBEMMidMonthWeather", ModePBEM, 27,
     [] { PhasingSide = SideSoviet; Weather = WeatherDry; CurDate.Half = 1; }, StepOutcome::Opened, 28, "Weather",
     [] { return PBEMSendWeather == 1 && CurDate.Half == 2; }, ""},
    {"TurnEndGoesOn", ModeSolitaire, 29, [] { Campaign = 1; CurDate = TGameDate{1941, 7, 1}; }, StepOutcome::Post, 5,
     "", nullptr, ""},
    {"ScenarioEndIsGameOver", ModeSolitaire, 29, [] { Campaign = 0; CurDate = TGameDate{1941, 10, 2}; },
     StepOutcome::Post, 32, "", [] { return VictoryWnOpen == 1; }, ""},
    {"EndOfMoveSaves", ModePBEM, 30, [] { SaveFileName = "move.mg"; }, StepOutcome::Opened, 31, "Save", nullptr, ""},
    {"UnfinishedMoveFileIsCode12", ModePBEM, 30, [] { gUnfinished = true; }, StepOutcome::Stopped, 30, "",
     [] { return Quitting == 1; },
     "End of Move: The move file \"ABC01101.mov\" could not be finished.\n\nDo not send it: play this move again."},
    {"SendMoveFile", ModePBEM, 31, [] { std::strcpy(OpponentName, "Anna"); }, StepOutcome::Stopped, 31, "",
     [] { return Quitting == 1; },
     "End of Move: You have completed your move.\n\nPlease send move file \"ABC01101.mov\"\nto Anna."},
    {"SendMoveFileAfterAFailedSave", ModePBEM, 31, [] { MoveSaveFailed = 1; }, StepOutcome::Stopped, 31, "",
     [] { return Quitting == 1; },
     "End of Move: The game could not be saved.\n\nDo not send move file \"ABC01101.mov\":\nplay this move again."},
    {"GameOverGoesOn", ModeSolitaire, 32, None, StepOutcome::Post, 5, "", nullptr, ""},
    {"PBEMGameOverDeclinedWhilePerforming", ModePBEM, 32, [] { PBEMPerforming = 1; mgtest::Boxes.Answers = {IDNO}; },
     StepOutcome::Stopped, 7, "", [] { return Quitting == 1; }, "Game Over: Continue to next scenario?"},
    {"PBEMGameOverDeclinedEndsTheMove", ModePBEM, 32, [] { mgtest::Boxes.Answers = {IDNO}; }, StepOutcome::Post, 30,
     "", [] { return RecvMoveFileStep == 0; }, "Game Over: Continue to next scenario?"},
};

// Shares its name with the global function that returns the step table. Inside this class and its
// tests the plain name means the class, so the table has to be reached as ::SequencerSteps().
class SequencerSteps : public mgtest::AppFixture, public ::testing::WithParamInterface<StepRow> {
 protected:
  // This override hides the base version, so it calls that one itself, and does so before starting
  // the app.
  void SetUp() override {
    AppFixture::SetUp();
    StartApp(false);
  }
  // Keeps a text record of each phase window requested, such as "Combat 0 1". The last record is
  // the one compared with the row.
  mgtest::RecordingPhaseFactory factory;
  // Stands in for the communications side. Its CloseSendResult decides whether finishing a move
  // file succeeds.
  mgtest::RecordingComms comms;
};

// Runs a single step directly instead of through NextGamePhase, collects the results inside the
// driven call, and compares them afterwards. Results are copied out because the window they
// describe is destroyed before the call ends.
TEST_P(SequencerSteps, RunsItsStep) {
  // Static, so the lambda can use it while capturing only this. The value is assigned on a line of
  // its own because a static initializer runs once, and later rows in the same process would then
  // repeat the first one.
  static StepRow row;
  row = GetParam();
  struct Result {
    StepOutcome outcome;
    std::int16_t next;
    std::string window;
    bool check;
  };
  // Static for the same reason as row: the driven lambda fills it in and the checks after the call
  // read it.
  static Result got;
  Drive().Call([this] {
    gLayout = {};
    // Gives every unit on both sides a Uid equal to its index, so that units can be told apart by
    // it.
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < UnitsPerSide; ++i) Units[s][i].Uid = static_cast<std::uint16_t>(i);
    // Mode, step and file name are set before the row's setup, which therefore has the last word
    // on the state the step sees.
    PlayMode = row.mode;
    AutoSaveGame = 0;
    // The end-of-move rows quote this name in their expected box texts, so changing it here means
    // changing those rows too.
    std::strcpy(SendMoveFileName, "ABC01101.mov");
    GameStep = row.step;
    row.setup();
    // Must follow the setup, since that is where a row raises gUnfinished.
    comms.CloseSendResult = !gUnfinished;
    // Finds the row by its step number and not by position. The table has no step 25, so from
    // there on number and index no longer agree.
    const TStepRow* step = nullptr;
    for (const TStepRow& r : ::SequencerSteps())
      if (r.Step == row.step) step = &r;
    // A fatal assertion returns only from the lambda it stands in. The comparisons after the call
    // still run, so a missing step may be reported together with further failures.
    ASSERT_NE(step, nullptr);
    // Calling Run on the table row executes just this step. For a Post outcome the test sees the
    // new GameStep without the following step being run from here.
    got.outcome = step->Run(MainWn);
    got.next = GameStep;
    got.window = WindowKind();
    // The check has to come before Quitting is forced to 1 below. Several rows expect the step
    // itself to have set Quitting, and after that assignment they would pass whatever the step
    // did.
    got.check = !row.check || row.check();
    // Nothing further runs: the window's own posts find the game quitting.
    Quitting = 1;
    // The window is destroyed first and its object deleted after. WindowKind has already been
    // read, since it needs the live object for its casts.
    if (PhaseWin) {
      PhaseWin->Destroy();
      platform::DeleteWindowObject(PhaseWin);
    }
  });
  EXPECT_EQ(got.outcome, row.outcome);
  EXPECT_EQ(got.next, row.next);
  // A factory window is identified by its record, so "factory" never appears in a row. The other
  // kinds, and no window at all, are compared directly.
  if (got.window == "factory") {
    ASSERT_FALSE(factory.Made.empty());
    EXPECT_EQ(factory.Made.back(), row.window);
  } else {
    EXPECT_EQ(got.window, row.window);
  }
  EXPECT_TRUE(got.check);
  // Joins the texts with "|" in the order they were shown, so one comparison covers their number,
  // order and wording. A row with an empty string thus demands that no box came up.
  std::string boxes;
  for (const std::string& b : mgtest::Boxes.Texts) boxes += (boxes.empty() ? "" : "|") + b;
  EXPECT_EQ(boxes, row.boxes);
}

// The row name becomes part of the test name. It must therefore be unique in the table and hold
// only letters, digits or underscores, or gtest rejects the suite.
INSTANTIATE_TEST_SUITE_P(Rows, SequencerSteps, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Values that are no step: the box, then the end, never a silent halt.
class NoSuchStep : public mgtest::AppFixture, public ::testing::WithParamInterface<int> {};

// Goes through NextGamePhase, because a value without a table row offers no Run to call.
TEST_P(NoSuchStep, EndsTheGameWithABox) {
  static int step;
  step = GetParam();
  StartApp(false);
  Drive().Call([] {
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < UnitsPerSide; ++i) Units[s][i].Uid = static_cast<std::uint16_t>(i);
    GameStep = static_cast<std::int16_t>(step);
    NextGamePhase(MainWn);
  });
  // The condition never comes true, so it cannot be what ends the wait. Finished, checked below,
  // tells whether the app really came to its end.
  Drive().RunUntil([] { return false; }, 1000);
  ASSERT_EQ(mgtest::Boxes.Texts.size(), 1u);
  // The first bracket carries the offending step, so 33 must give "Fatal Error: NextGamePhase [33]
  // [0]".
  EXPECT_EQ(mgtest::Boxes.Texts[0], "Fatal Error: NextGamePhase [" + std::to_string(step) + "] [0]");
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 1);
}

// 25 is the gap inside the table, 33 lies just past the highest step the rows above use, and -1
// lies below the first.
INSTANTIATE_TEST_SUITE_P(Values, NoSuchStep, ::testing::Values(25, 33, -1));

// Requiring each step to be greater than the one before proves order and uniqueness together.
// Starting from -1 lets step 0 pass as the first.
TEST(SequencerTable, HoldsEveryStepOnceInOrder) {
  std::int16_t last = -1;
  for (const TStepRow& r : ::SequencerSteps()) {
    EXPECT_GT(r.Step, last);
    EXPECT_NE(r.Step, 25);
    EXPECT_NE(r.Modes, 0) << r.Name;
    last = r.Step;
  }
  // Checks that the table ends with the game-over step, so a row added after it fails here.
  EXPECT_EQ(last, GameStepGameOver);
}

// Where a resumed PBEM game goes on, by the kind it reads and whether it performs.
TEST(PBEMResume, ByKindAndFlag) {
  // In turnFirst and phasing, -1 is the value expected where the kind does not settle a side. A
  // null refusal means the combination is accepted.
  struct Row {
    std::int16_t kind;
    bool performing;
    std::int16_t step;
    std::int16_t turnFirst;
    std::int16_t phasing;
    const char* refusal;
  };
  // Kinds 1 to 7 appear once for each value of the flag. From kind 4 on, exactly one of the two
  // values is refused; kind 4 is refused when not performing and goes on at step 19 when
  // performing.
  const Row rows[] = {
      {1, false, 0, -1, -1, nullptr},  {1, true, 0, -1, -1, nullptr},
      {2, false, 0, -1, -1, nullptr},  {2, true, 4, -1, -1, nullptr},
      {3, false, 15, SideSoviet, -1, nullptr}, {3, true, 15, SideGerman, -1, nullptr},
      {4, false, 0, -1, -1, "PBEM_MOVERESULTS"}, {4, true, 19, -1, SideGerman, nullptr},
      {5, false, 21, -1, SideSoviet, nullptr}, {5, true, 0, -1, -1, "PBEM_PERFORMBLITZ"},
      {6, false, 0, -1, -1, "PBEM_BLITZRESULTS"}, {6, true, 24, -1, SideGerman, nullptr},
      {7, false, 10, -1, -1, nullptr}, {7, true, 0, -1, -1, "PBEM_PRODRESULTS"},
  };
  for (const Row& r : rows) {
    // The side passed is German throughout, so the sides in the rows are relative to it. Kind 3
    // gives the German side the first turn when performing and the Soviet side when not.
    const TPBEMResume got = PBEMResumeFor(r.kind, r.performing, SideGerman);
    EXPECT_EQ(got.Step, r.step) << r.kind << r.performing;
    EXPECT_EQ(got.TurnFirstSide, r.turnFirst) << r.kind << r.performing;
    EXPECT_EQ(got.PhasingSide, r.phasing) << r.kind << r.performing;
    // EXPECT_STREQ treats null and an empty string as different, so both sides are mapped to ""
    // when there is no refusal. The message prints kind and flag together: "41" is kind 4 while
    // performing.
    EXPECT_STREQ(got.Refusal ? got.Refusal : "", r.refusal ? r.refusal : "") << r.kind << r.performing;
  }
  // 0 and 8 are the nearest values outside the known kinds, and the flag differs between the two
  // calls.
  EXPECT_TRUE(PBEMResumeFor(0, true, SideGerman).NoKind);
  EXPECT_TRUE(PBEMResumeFor(8, false, SideGerman).NoKind);
}

TEST(PhaseNames, NameTheStepsAndNothingElse) {
  struct Row {
    std::int16_t step;
    const char* name;
  };
  for (const Row& r : {Row{1, "Initial Deployment"}, Row{3, "Initial Deployment"}, Row{5, "Begin Turn"},
                       Row{8, "Production"}, Row{15, "HQ Activation"}, Row{22, "Blitz Mobilization"},
                       Row{26, "Supply"}, Row{29, "Turn End"}})
    EXPECT_STREQ(GetPhaseStr(r.step), r.name);
  // Step 27 is a real step with rows above, yet it has no phase name. Code that shows the name
  // must expect "Unknown" for a valid step.
  EXPECT_STREQ(GetPhaseStr(27), "Unknown");
}

}  // namespace
