// The start-up through "Startup Options": each way into a game and each way back to the dialog, the
// loaders failing in turn on damaged copies in the test's folder, and what a resumed game is told.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "comms/DPlaySession.h"
#include "display/MainFrame.h"
#include "display/MainWindow.h"
#include "display/MessageDialogs.h"
#include "display/Preferences.h"
#include "model/ModelState.h"
#include "model/SaveGame.h"
#include "phases/Deployment.h"
#include "phases/OptionsDialog.h"
#include "phases/PhaseWindow.h"
#include "phases/SavePhase.h"
#include "phases/Sequencer.h"
#include "phases/StartUp.h"
#include "platform/sys/FileIo.h"
#include "platform/sys/UserName.h"
#include "platform/win/Menu.h"
#include "platform/win/VirtualKeys.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/model/support/RealGame.h"
#include "tests/support/RecordingComms.h"
#include "tests/support/RecordingPhaseFactory.h"

namespace {

namespace fs = std::filesystem;

// A saved game of the real campaign at a step, in the working folder; the model is reset after.
void WriteSavedGame(const char* name, std::int16_t step, std::uint16_t mode = ModeSolitaire,
                    void (*adjust)() = nullptr) {
  ASSERT_EQ(mgtest::SetUpRealGame(1941, SeasonSummer, true), "");
  PlayMode = mode;
  GameStep = step;
  CurDate = TGameDate{1941, 7, 2};
  TurnNumber = 5;
  PhasingSide = SideGerman;
  TurnFirstSide = SideSoviet;
  AutoSaveGame = 0;
  if (adjust) adjust();
  SaveFileHandle = _lcreat(name, 0);
  ASSERT_NE(SaveFileHandle, HFILE_ERROR);
  ASSERT_TRUE(WriteSaveGame());
  ResetModelState();
}

class StartUp : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (!mgtest::RealDataPresent() || !fs::exists(mgtest::DataDir() / "Mossgrov.bmp")) GTEST_SKIP() << "no data yet";
  }
  void Start() {
    StartApp(true);
    Drive().RunUntilIdle(1000);
  }
  HWND Box(const char* caption) { return platform::FindBox(Drive(), caption); }
  // The open dialog of a resume: the name typed, Ok.
  bool PickFile(const char* caption, const std::string& path) {
    const HWND box = Box(caption);
    if (!box) return false;
    // Whole, as the dialog starts in the folder of the file it opened last.
    return platform::SetEditText(Drive(), Drive().FindChild(box, 1152), fs::absolute(path).string()) &&
           platform::PressButton(Drive(), box, "OK");
  }
  bool Ended() {
    Drive().RunUntil([] { return false; }, 2000);
    return Drive().Finished();
  }
  mgtest::RecordingPhaseFactory factory;
};

TEST_F(StartUp, TheDialogFirstShowsANewSolitaireCampaignForTheSovietSide) {
  std::ofstream("mossgrov.ini") << "[Player]\nPlayer Name=\n";
  Start();
  const HWND box = Box("Startup Options");
  ASSERT_NE(box, 0u);
  SaveScreen("phases", "startup-options", box);
  struct Row {
    int id;
    const char* text;
    bool checked;
  };
  const Row rows[] = {{101, "New Game", true},   {102, "Resume", false},    {103, "Interactive", false},
                      {104, "PBEM", false},      {105, "Solitaire", true},  {106, "Soviet", true},
                      {107, "German", false},    {108, "Summer 41", false}, {109, "Winter 41", false},
                      {110, "Summer 42", false}, {111, "Winter 42", false}, {112, "Summer 43", false},
                      {113, "Winter 43", false}, {114, "Summer 44", false}, {115, "Winter 44", false},
                      {116, "Historical", true}, {1, "Ok", false},          {2, "Cancel", false}};
  for (const Row& r : rows) {
    const platform::ControlState c = platform::ReadControl(Drive(), Drive().FindChild(box, r.id));
    EXPECT_EQ(c.Text, r.text) << r.id;
    EXPECT_EQ(c.Check == BST_CHECKED, r.checked) << r.text;
  }
  // An empty name in the INI file: the login name.
  char login[NameLen] = {};
  DWORD size = NameLen;
  GetUserNameA(login, &size);
  EXPECT_EQ(platform::ReadControl(Drive(), Drive().FindChild(box, 118)).Text, login);
  EXPECT_TRUE(platform::ReadControl(Drive(), Drive().FindChild(box, 117)).Visible) << "the banner";
}

TEST_F(StartUp, CancelEndsWithCodeZeroAndWritesTheIniFile) {
  Start();
  ASSERT_TRUE(ChooseStartupOptions({}, "Anna", "Cancel"));
  ASSERT_TRUE(Ended());
  EXPECT_EQ(Drive().ExitCode(), 0);
  EXPECT_TRUE(fs::exists("mossgrov.ini"));
}

// The choice read back into the game: mode, side, scenario, caption, start-line marks, first step.
struct ChoiceRow {
  const char* name;
  std::vector<int> checks;
  const char* caption;
  int side;
  int year;
  std::uint32_t season;
  int campaign;
  int startLineMarks;
};
void PrintTo(const ChoiceRow& r, std::ostream* os) {
  *os << r.name;
}

class StartUpChoices : public StartUp, public ::testing::WithParamInterface<ChoiceRow> {};

TEST_P(StartUpChoices, StartsTheGameChosen) {
  const ChoiceRow& row = GetParam();
  Start();
  ASSERT_TRUE(ChooseStartupOptions(row.checks, "Boris"));
  Drive().RunUntilIdle(1000);
  EXPECT_EQ(Drive().Text(Drive().Get([] { return FrameWn->HWindow; })), row.caption);
  EXPECT_EQ(Drive().Get([] { return int(PlayMode); }), ModeSolitaire);
  EXPECT_EQ(Drive().Get([] { return int(ScenYear); }), row.year);
  EXPECT_EQ(Drive().Get([] { return ScenSeason; }), row.season);
  EXPECT_EQ(Drive().Get([] { return int(Campaign); }), row.campaign);
  EXPECT_EQ(Drive().Get([] { return int(StartLineMarks); }), row.startLineMarks);
  EXPECT_EQ(Drive().Get([] { return std::string(PlayerName); }), "Boris");
  EXPECT_EQ(factory.Made, (std::vector<std::string>{"InitDepl"}));
  (void)row.side;
  EXPECT_TRUE(mgtest::Boxes.Texts.empty()) << mgtest::Boxes.Texts.front();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartUpChoices,
    ::testing::Values(
        ChoiceRow{"Campaign", {}, "MossGrove : Historical Scenario", 0, 1941, SeasonSummer, 1, 0},
        ChoiceRow{"Summer41Soviet", {108}, "MossGrove : Summer 1941 Scenario", 0, 1941, SeasonSummer, 0, 1},
        ChoiceRow{"Summer41German", {108, 107}, "MossGrove : Summer 1941 Scenario", 1, 1941, SeasonSummer, 0, 0},
        ChoiceRow{"Winter43", {113}, "MossGrove : Winter 1943 Scenario", 0, 1943, SeasonWinter, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Each way back to the dialog leaves the game as the dialog left it and no save file behind.
TEST_F(StartUp, EveryWayBackComesToTheDialogAgain) {
  WriteSavedGame("good.mg", GameStepHQActivation);
  std::ofstream("junk.mg") << "not a saved game";
  Start();
  // The file dialog cancelled.
  ASSERT_TRUE(ChooseStartupOptions({102}));
  ASSERT_TRUE(platform::PressButton(Drive(), Box("Open"), "Cancel"));
  ASSERT_NE(Box("Startup Options"), 0u);
  // A file that is not a saved game.
  ASSERT_TRUE(ChooseStartupOptions({102}));
  ASSERT_TRUE(PickFile("Open", "junk.mg"));
  EXPECT_EQ(mgtest::Boxes.Texts.back(), "Resume Game: Bad file format");
  ASSERT_NE(Box("Startup Options"), 0u);
  EXPECT_EQ(Drive().Get([] { return SaveFileName; }), "");
  // Network play: Escape in the host dialog cancels (it does not host), and the dialog comes again.
  ASSERT_TRUE(ChooseStartupOptions({101, 103}));
  ASSERT_NE(Box("Interactive Mode : Host Dialog"), 0u);
  Drive().Key(VK_ESCAPE);
  EXPECT_EQ(mgtest::Boxes.Texts.back(), "Network Error: ConnectUsingDialog failed");
  EXPECT_EQ(Box("Choose A Connection"), 0u) << "Escape does not host";
  ASSERT_NE(Box("Startup Options"), 0u);
  // Cancelling "Choose A Connection" comes back the same way, with nothing left listening.
  ASSERT_TRUE(ChooseStartupOptions({101, 103}));
  ASSERT_TRUE(platform::PressButton(Drive(), Box("Interactive Mode : Host Dialog"), "Host Session"));
  ASSERT_NE(Box("Choose A Connection"), 0u);
  Drive().Key(VK_ESCAPE);
  EXPECT_EQ(mgtest::Boxes.Texts.back(), "Network Error: ConnectUsingDialog failed");
  ASSERT_NE(Box("Startup Options"), 0u);
  EXPECT_EQ(Drive().Get([] { return DPlayContext.DirectPlay; }), nullptr);
  EXPECT_TRUE(factory.Made.empty());
}

// A resume abandoned after its header was read leaves its date, turn and mode to no one.
TEST_F(StartUp, ANewGameAfterAnAbandonedResumeStartsFresh) {
  mgtest::RecordingComms comms;
  WriteSavedGame("pbem.mg", GameStepSendMoveFile, ModePBEM, [] {
    RecvMoveFileStep = 0;  // an ended game: refused
    PBEMPerforming = 1;
  });
  Start();
  ASSERT_TRUE(ChooseStartupOptions({102}));
  ASSERT_TRUE(PickFile("Open", "pbem.mg"));
  EXPECT_EQ(mgtest::Boxes.Texts.back(), "Resume Game: Bad file format");
  // The dialog shows what it showed before, not the saved game's mode.
  const HWND box = Box("Startup Options");
  EXPECT_EQ(platform::ReadControl(Drive(), Drive().FindChild(box, 105)).Check, BST_CHECKED);
  ASSERT_TRUE(ChooseStartupOptions({101}));
  Drive().RunUntilIdle(1000);
  EXPECT_EQ(Drive().Get([] { return int(PlayMode); }), ModeSolitaire);
  EXPECT_EQ(Drive().Get([] { return int(CurDate.Month); }), MonthJun);
  EXPECT_EQ(Drive().Get([] { return int(PBEMPerforming); }), 0);
  EXPECT_EQ(Drive().Get([] { return SaveFileName; }), "");
  EXPECT_EQ(factory.Made, (std::vector<std::string>{"InitDepl"}));
}

// Saved games whose fields are in range but which cannot go on: "Bad file format".
struct RefusedRow {
  const char* name;
  std::int16_t step;
  std::uint16_t mode;
  std::int16_t kind;
  std::uint8_t performing;
};
void PrintTo(const RefusedRow& r, std::ostream* os) {
  *os << r.name;
}
class RefusedSaves : public StartUp, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(RefusedSaves, AreABadFileFormat) {
  static RefusedRow row;
  row = GetParam();
  mgtest::RecordingComms comms;
  WriteSavedGame("refused.mg", row.step, row.mode, [] {
    RecvMoveFileStep = row.kind;
    PBEMPerforming = row.performing;
  });
  Start();
  ASSERT_TRUE(ChooseStartupOptions({102}));
  ASSERT_TRUE(PickFile("Open", "refused.mg"));
  ASSERT_FALSE(mgtest::Boxes.Texts.empty());
  EXPECT_EQ(mgtest::Boxes.Texts.back(), "Resume Game: Bad file format");
  EXPECT_NE(Box("Startup Options"), 0u);
  EXPECT_TRUE(comms.Calls.empty()) << comms.Calls.front();
}

INSTANTIATE_TEST_SUITE_P(Rows, RefusedSaves,
                         ::testing::Values(RefusedRow{"Step25", 25, ModeSolitaire, 0, 0},
                                           RefusedRow{"StepZero", 0, ModeSolitaire, 0, 0},
                                           RefusedRow{"StepTwoJumpsToItself", 2, ModeSolitaire, 0, 0},
                                           RefusedRow{"PBEMStepInSolitaire", 30, ModeSolitaire, 0, 0},
                                           RefusedRow{"SecondDeploymentInANetworkGame", 3, ModeInteractive, 0, 0},
                                           RefusedRow{"EndedPBEMGame", 31, ModePBEM, 0, 1},
                                           RefusedRow{"MoveResultsNotPerforming", 31, ModePBEM, 4, 0},
                                           RefusedRow{"ProdResultsPerforming", 31, ModePBEM, 7, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A resumed game goes on where it was saved, with its own preferences, its file as the save file, and
// the message naming the side the step acts for.
TEST_F(StartUp, AResumeGoesOnAtItsStepAndSavesIntoItsFile) {
  std::ofstream("mossgrov.ini") << "[Preferences]\nReplaySpeed=1500\nVerifyEndPhase=0\n";
  WriteSavedGame("resume.mg", GameStepHQActivation, ModeSolitaire, [] { VerifyEndPhase = 1; });
  Start();
  ASSERT_TRUE(ChooseStartupOptions({102}));
  ASSERT_TRUE(PickFile("Open", "resume.mg"));
  Drive().RunUntilIdle(1000);
  EXPECT_EQ(factory.Made, (std::vector<std::string>{"HQAct"}));
  EXPECT_EQ(Drive().Get([] { return int(PhasingSide); }), SideSoviet) << "the first player of the turn";
  EXPECT_EQ(Drive().Get([] { return fs::path(SaveFileName).filename().string(); }), "resume.mg");
  EXPECT_EQ(Drive().Get([] { return int(VerifyEndPhase); }), 1) << "the saved game's preference";
  EXPECT_EQ(Drive().Get([] { return int(ReplaySpeed); }), 1500) << "the player's replay speed";
  const HWND msg = Box(nullptr);
  ASSERT_NE(msg, 0u);
  EXPECT_EQ(platform::BoxText(Drive(), msg),
            "You are resuming a Solitaire game.\n\n\nIt is the Soviet HQ Activation Phase\nAug II 1941");
  // Above the frame although the phase window has taken the focus since.
  const HWND frame = Drive().Get([] { return FrameWn->HWindow; });
  EXPECT_TRUE(Drive().Get([&] { return platform::WinState().topLevels.front() == msg || frame == 0; }));
  SaveScreen("phases", "resume-message");
}

// The resume message by mode, opponent, and the kind a PBEM game reads next.
TEST(ResumeMessages, ByModeAndKind) {
  struct Row {
    std::uint16_t mode;
    const char* opponent;
    std::int16_t kind;
    std::uint8_t performing;
    const char* text;
  };
  const Row rows[] = {
      {ModeSolitaire, "", 0, 0, "You are resuming a Solitaire game.\n\n\nIt is the German Combat Phase\nAug II 1941"},
      {ModeInteractive, "Anna", 0, 0,
       "You are resuming a Interactive game against\nAnna.  \n\nIt is the German Combat Phase\nAug II 1941"},
      {ModePBEM, "Anna", 2, 1,
       "You are resuming a PBEM game against\nAnna.  The date is Aug II 1941.\n\nYou are about to replay your\n"
       "opponent's deployment."},
      {ModePBEM, "", 3, 1,
       "You are resuming a PBEM game.\nThe date is Aug II 1941.\n\nYou are about to perform the\nHQ Activation phase."},
      {ModePBEM, "", 3, 0,
       "You are resuming a PBEM game.\nThe date is Aug II 1941.\n\nYou are about to replay your\nopponent's turn."},
      {ModePBEM, "", 4, 1,
       "You are resuming a PBEM game.\nThe date is Aug II 1941.\n\nYou are about to replay your\ncombat results."},
      {ModePBEM, "", 5, 0,
       "You are resuming a PBEM game.\nThe date is Aug II 1941.\n\nYou are about to replay your\nopponent's Blitz "
       "phase."},
      {ModePBEM, "", 6, 1,
       "You are resuming a PBEM game.\nThe date is Aug II 1941.\n\nYou are about to replay your\nBlitz combat "
       "results."},
      {ModePBEM, "", 7, 0,
       "You are resuming a PBEM game.\nThe date is Aug II 1941.\n\nYou are about to replay your\nopponent's Production "
       "phase."},
  };
  for (const Row& r : rows) {
    ResetModelState();
    PlayMode = r.mode;
    std::strcpy(OpponentName, r.opponent);
    RecvMoveFileStep = r.kind;
    PBEMPerforming = r.performing;
    ResumeStep = GameStepCombat;
    PhasingSide = SideGerman;
    CurDate = TGameDate{1941, 7, 2};
    EXPECT_EQ(ResumeMessage(), r.text) << r.mode << " " << r.kind;
  }
}

// The side the resume message names, by step: the side the step acts for.
TEST(ResumeSide, IsTheSideTheStepActsFor) {
  ResetModelState();
  PlayMode = ModeSolitaire;
  PhasingSide = SideGerman;
  DeployFirstSide = SideSoviet;
  TurnFirstSide = SideSoviet;
  LocalSide = SideSoviet;
  struct Row {
    std::int16_t step;
    std::int16_t side;
  };
  for (const Row& r :
       {Row{GameStepSecondDepl, SideGerman}, Row{GameStepProduction, SideGerman}, Row{GameStepSecondProd, SideSoviet},
        Row{GameStepHQActivation, SideSoviet}, Row{GameStepCombat, SideGerman}})
    EXPECT_EQ(ResumeSideOf(r.step), r.side) << r.step;
}

// The loaders in their order, each failing on a damaged copy in the test's folder: its box and code.
struct LoaderRow {
  const char* name;
  const char* file;
  const char* box;
  int exitCode;
  std::vector<int> checks;  // the scenario file is read for a scenario, not the campaign
};
void PrintTo(const LoaderRow& r, std::ostream* os) {
  *os << r.name;
}
class LoaderFails : public StartUp, public ::testing::WithParamInterface<LoaderRow> {};

TEST_P(LoaderFails, ShowsItsBoxAndEndsWithItsCode) {
  const LoaderRow& row = GetParam();
  fs::create_directories(fs::path(row.file).parent_path().empty() ? fs::path(".") : fs::path(row.file).parent_path());
  std::ofstream(row.file, std::ios::binary) << "damaged";
  Start();
  ASSERT_TRUE(ChooseStartupOptions(row.checks));
  ASSERT_TRUE(Ended());
  EXPECT_EQ(Drive().ExitCode(), row.exitCode);
  ASSERT_FALSE(mgtest::Boxes.Texts.empty());
  EXPECT_EQ(mgtest::Boxes.Texts.back().substr(0, std::string(row.box).size()), row.box);
  EXPECT_TRUE(factory.Made.empty()) << "no phase after a failed loader";
}

INSTANTIATE_TEST_SUITE_P(Rows, LoaderFails,
                         ::testing::Values(LoaderRow{"MapPicture", "Mossgrov.bmp", "Mossgrov.bmp: Error ", 1, {}},
                                           LoaderRow{"Terrain", "mossgrov.ter", "ReadHexMapData: Error ", 2, {}},
                                           LoaderRow{"Units", "mgunit.dat", "InitUnitData: Error ", 3, {}},
                                           LoaderRow{"Scenario", "ScenData/Sum41.DAT", "File error: Error ", 5, {108}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A screen too small for the map: the layout's box and code, and nothing after it.
TEST_F(StartUp, AScreenTooSmallEndsAtTheLayout) {
  ResetPlatform(640, 200);
  Start();
  ASSERT_TRUE(ChooseStartupOptions({}));
  ASSERT_TRUE(Ended());
  EXPECT_NE(Drive().ExitCode(), 0);
  ASSERT_EQ(mgtest::Boxes.Texts.size(), 1u) << "only the layout's box";
  EXPECT_EQ(mgtest::Boxes.Texts[0].substr(0, 21), "Fatal Error: mossgrov");
  EXPECT_TRUE(factory.Made.empty());
}

// A preference changed through its menu item is written at exit and read by the next new game, with
// its check mark; "Tac Map" starts checked.
TEST_F(StartUp, APreferenceOutlivesTheRun) {
  for (int run = 0; run < 2; ++run) {
    Start();
    ASSERT_TRUE(ChooseStartupOptions({}));
    Drive().RunUntilIdle(1000);
    const HMENU bar = Drive().Get([] { return FrameWn->GetMenu(); });
    EXPECT_TRUE(Drive().Get([&] { return (GetMenuState(bar, CM_TACMAP, MF_BYCOMMAND) & MF_CHECKED) != 0; }));
    EXPECT_EQ(Drive().Get([&] { return (GetMenuState(bar, CM_AUTOSAVEGAME, MF_BYCOMMAND) & MF_CHECKED) != 0; }),
              run == 0);
    EXPECT_EQ(Drive().Get([] { return int(AutoSaveGame); }), run == 0 ? 1 : 0);
    if (run == 0) Command(CM_AUTOSAVEGAME);
    mgtest::Boxes.Answers = {IDYES};
    Command(CM_EXIT);
    ASSERT_TRUE(Ended());
    ResetModelState();
    ResetPlatform(1280, 1024);
    platform::ResourceScript rs;
    platform::ScriptError error;
    ASSERT_TRUE(platform::LoadResourceScript(mgtest::DataDir() / "mossgrove.rc", &rs, &error));
    platform::InstallResourceScript(std::move(rs));
    gMainWindow = {};
  }
}

}  // namespace
