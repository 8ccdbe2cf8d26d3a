// The start of a game against another copy: the network connection and its ways back, the PBEM
// move-file set-up of either deployer with each refusal and its exit code, and a first PBEM move to
// its end. The other copy is played by a recording comms table.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "comms/MoveFiles.h"
#include "display/MainWindow.h"
#include "display/TitleBarState.h"
#include "model/ModelState.h"
#include "model/SaveGame.h"
#include "phases/MoveFileName.h"
#include "phases/SavePhase.h"
#include "phases/ScenExchange.h"
#include "phases/Sequencer.h"
#include "platform/sys/FileIo.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/model/support/RealGame.h"
#include "tests/support/RecordingComms.h"
#include "tests/support/RecordingPhaseFactory.h"

namespace {

namespace fs = std::filesystem;

TEST(MoveFileNames, OnlyTheNamingPatternPasses) {
  struct Row {
    const char* path;
    bool ok;
    const char* id;
    int side;
    int kind;
  };
  const Row rows[] = {
      {"ABC00101.mov", true, "ABC", 1, 1},
      {"/home/anna/mail/XYZ12007.MOV", true, "XYZ", 0, 7},
      {"abc0010a.Mov", true, "ABC", 1, 10},
      {"C:\\mail\\QRS01102.mov", true, "QRS", 1, 2},
      {"/a.b/ABC00101.mov", true, "ABC", 1, 1},  // a '.' in a folder name is no matter
      {"AB00101.mov", false, "", 0, 0},
      {"ABCD00101.mov", false, "", 0, 0},
      {"AB100101.mov", false, "", 0, 0},
      {"ABC0a101.mov", false, "", 0, 0},
      {"ABC0010g.mov", false, "", 0, 0},
      {"ABC00101.mog", false, "", 0, 0},
      {"ABC00101.mov.txt", false, "", 0, 0},
      {"ABC00101", false, "", 0, 0},
      {"", false, "", 0, 0},
      {"/mail/", false, "", 0, 0},
  };
  for (const Row& r : rows) {
    TMoveFileName n;
    ASSERT_EQ(ParseMoveFileName(r.path, &n), r.ok) << r.path;
    if (!r.ok) continue;
    EXPECT_STREQ(n.GameId, r.id) << r.path;
    EXPECT_EQ(n.Side, r.side) << r.path;
    EXPECT_EQ(n.Kind, r.kind) << r.path;
  }
}

class TwoCopyStart : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    if (!mgtest::RealDataPresent() || !fs::exists(mgtest::DataDir() / "Mossgrov.bmp")) GTEST_SKIP() << "no data yet";
  }
  void Start() {
    StartApp(true);
    Drive().RunUntilIdle(1000);
  }
  bool Ended() {
    Drive().RunUntil([] { return false; }, 2000);
    return Drive().Finished();
  }
  bool PickFile(const char* caption, const std::string& path) {
    const HWND box = platform::FindBox(Drive(), caption);
    // Whole, as the dialog starts in the folder of the file it opened last.
    const std::string name = path.empty() ? path : fs::absolute(path).string();
    return box && platform::SetEditText(Drive(), Drive().FindChild(box, 1152), name) &&
           platform::PressButton(Drive(), box, "OK");
  }
  bool Called(const std::string& call) {
    for (const std::string& c : comms.Calls)
      if (c == call) return true;
    return false;
  }
  mgtest::RecordingComms comms;
  mgtest::RecordingPhaseFactory factory;
};

TEST_F(TwoCopyStart, ANetworkGameExchangesItsScenarioFirst) {
  Start();
  ASSERT_TRUE(ChooseStartupOptions({103, 108}, "Boris"));
  Drive().RunUntilIdle(1000);
  EXPECT_TRUE(Called("StartDirectPlay"));
  EXPECT_TRUE(Called("WaitForPlayerToJoin"));
  ASSERT_EQ(comms.SentTypes(), std::vector<int>{MsgScenData});
  EXPECT_TRUE(Drive().Get([] { return dynamic_cast<TScenExWn*>(PhaseWin) != nullptr; }));
  EXPECT_EQ(Drive().Get([] { return std::string(TitleMsg1); }), "Exchanging scenario data...");
  SaveScreen("phases", "scenario-exchange");
  // The German copy's record: both go on into deployment.
  std::vector<std::uint8_t> other = {34, 1, 10, 5, 255, 0, 4, 'A', 'n', 'n', 'a', 0};
  Drive().Call([&] { mgtest::DeliverGameMsg(16, other); });
  Drive().RunUntilIdle(1000);
  EXPECT_EQ(factory.Made, std::vector<std::string>{"InitDepl"});
  EXPECT_NE(Drive().Get([] { return std::string(TitleMsg1); }), "Exchanging scenario data...")
      << "cleared with the window";
  // Both copies save after deployment and wait for each other.
  Drive().Call([] {
    SaveFileName = "live.mg";
    mgtest::EndPhase();
  });
  Drive().RunUntilIdle(1000);
  EXPECT_TRUE(Drive().Get([] { return dynamic_cast<TSaveGameWn*>(PhaseWin) != nullptr; }));
  EXPECT_EQ(comms.SentTypes(), (std::vector<int>{MsgScenData, MsgGameSaved}));
  EXPECT_TRUE(fs::exists("live.mg"));
  SaveScreen("phases", "save-waiting");
  Drive().Call([] { mgtest::DeliverGameMsg(MsgGameSaved, {0, 0}); });
  Drive().RunUntilIdle(1000);
  EXPECT_EQ(factory.Made.size(), 2u) << "the turn begins";
  EXPECT_EQ(comms.SentTypes().at(2), 13) << "the Soviet copy sends the weather roll";
}

TEST_F(TwoCopyStart, AFailedConnectionOrJoinComesBackToTheDialog) {
  comms.StartResult = false;
  Start();
  ASSERT_TRUE(ChooseStartupOptions({103}));
  ASSERT_NE(platform::FindBox(Drive(), "Startup Options"), 0u);
  comms.StartResult = true;
  comms.JoinResult = false;
  ASSERT_TRUE(ChooseStartupOptions({103}));
  ASSERT_NE(platform::FindBox(Drive(), "Startup Options"), 0u);
  EXPECT_TRUE(Called("StopDirectPlay")) << "the session stopped after the failed wait";
  EXPECT_EQ(Drive().Get([] { return int(WaitingForJoin); }), 0);
  EXPECT_TRUE(factory.Made.empty());
}

// The first deployer (Soviet in Summer 1941) makes the game id, names the opponent, writes kind 1
// and reads nothing; its scenario record goes into the move file and deployment follows at once.
TEST_F(TwoCopyStart, ThePBEMFirstDeployerStartsTheMoveFile) {
  Start();
  ASSERT_TRUE(ChooseStartupOptions({104, 108, 106}));
  const HWND name = platform::FindBox(Drive());
  ASSERT_NE(name, 0u) << "the opponent's name";
  ASSERT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(name, 162), "Anna/../x"));
  ASSERT_TRUE(platform::PressButton(Drive(), name, "OK"));
  Drive().RunUntilIdle(1000);
  const std::string id = Drive().Get([] { return std::string(GameId); });
  ASSERT_EQ(id.size(), 3u);
  for (char c : id) EXPECT_TRUE(c >= 'A' && c <= 'Z') << id;
  EXPECT_TRUE(Called("CreateSendMoveFile 1"));
  for (const std::string& c : comms.Calls) EXPECT_NE(c.rfind("OpenReceiveMoveFile", 0), 0u) << c;
  EXPECT_EQ(comms.SentTypes(), std::vector<int>{MsgScenData});
  EXPECT_EQ(factory.Made, std::vector<std::string>{"InitDepl"});
  // The save name proposed later is a plain name, whatever the opponent is called.
  EXPECT_EQ(Drive().Get([] { return DefaultPBEMSaveName(); }), id + "-Anna____x.mg");
}

// The second deployer picks the first one's move file: each refusal and its exit code, and a valid
// file in another folder read from where it was picked.
struct PickRow {
  const char* name;
  const char* file;  // made in the folder "mail", "" for none
  const char* pick;  // what is typed; "" cancels the dialog
  int exitCode;      // -1: the game goes on
  const char* lastBox;
  bool openFails;
  bool createFails;
};
constexpr const char* kSecondBox =
    "PBEM Mode: As you deploy second, you will\n need to enter the name of\n your opponent's move file.";
void PrintTo(const PickRow& r, std::ostream* os) {
  *os << r.name;
}
class SecondDeployer : public TwoCopyStart, public ::testing::WithParamInterface<PickRow> {};

TEST_P(SecondDeployer, PicksTheFirstMoveFile) {
  const PickRow& row = GetParam();
  fs::create_directories("mail");
  if (row.file[0]) std::ofstream(fs::path("mail") / row.file) << "x";
  comms.OpenReceiveResult = !row.openFails;
  comms.CreateSendResult = !row.createFails;
  mgtest::Boxes.Answers = {IDOK, IDCANCEL};
  Start();
  ASSERT_TRUE(ChooseStartupOptions({104, 108, 107}));
  ASSERT_FALSE(mgtest::Boxes.Texts.empty());
  EXPECT_EQ(mgtest::Boxes.Texts[0],
            "PBEM Mode: As you deploy second, you will\n need to enter the name of\n your opponent's move file.");
  const HWND open = platform::FindBox(Drive(), "Open");
  ASSERT_NE(open, 0u);
  if (row.pick[0])
    ASSERT_TRUE(PickFile("Open", (fs::current_path() / "mail" / row.pick).string()));
  else
    ASSERT_TRUE(platform::PressButton(Drive(), open, "Cancel"));
  if (row.exitCode >= 0) {
    ASSERT_TRUE(Ended());
    EXPECT_EQ(Drive().ExitCode(), row.exitCode);
    EXPECT_EQ(mgtest::Boxes.Texts.back(), row.lastBox);
    EXPECT_TRUE(factory.Made.empty());
    return;
  }
  Drive().RunUntilIdle(1000);
  EXPECT_TRUE(Called("OpenReceiveMoveFile " + (fs::current_path() / "mail" / row.pick).string()))
      << "the file picked, where it was picked";
  EXPECT_TRUE(Called("CreateSendMoveFile 2"));
  EXPECT_EQ(Drive().Get([] { return std::string(GameId); }), "KLM");
  EXPECT_TRUE(Drive().Get([] { return dynamic_cast<TScenExWn*>(PhaseWin) != nullptr; })) << "waits for the record";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SecondDeployer,
    ::testing::Values(
        PickRow{"Valid", "klm00101.mov", "klm00101.mov", -1, "", false, false},
        PickRow{"Cancelled", "", "", 8, kSecondBox, false, false},
        PickRow{"ForTheOtherSide", "KLM00001.mov", "KLM00001.mov", 7, "Move File: Invalid file name", false, false},
        PickRow{"OfAnotherKind", "KLM00103.mov", "KLM00103.mov", 7, "Move File: Invalid file name", false, false},
        PickRow{"NotAMoveFileName", "move.mov", "move.mov", 7, "Move File: Invalid file name", false, false},
        PickRow{"DoesNotOpen", "KLM00101.mov", "KLM00101.mov", 9, kSecondBox, true, false},
        PickRow{"NoOutgoingFile", "KLM00101.mov", "KLM00101.mov", 10, kSecondBox, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A first PBEM move of the campaign's first deployer to its end: deployment, the end of the move
// file, the save under the proposed name, and the note to send the file.
TEST_F(TwoCopyStart, AFirstPBEMMoveEndsWithTheFileToSend) {
  mgtest::Boxes.RealCaption = "End of Move";
  Start();
  ASSERT_TRUE(ChooseStartupOptions({104, 116, 106}));
  const HWND name = platform::FindBox(Drive());
  ASSERT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(name, 162), "Anna"));
  ASSERT_TRUE(platform::PressButton(Drive(), name, "OK"));
  Drive().RunUntilIdle(1000);
  ASSERT_EQ(factory.Made, std::vector<std::string>{"InitDepl"});
  std::strcpy(SendMoveFileName, "ABC00101.mov");
  Drive().Call([] { mgtest::EndPhase(); });
  Drive().RunUntilIdle(1000);
  // The campaign's first turn has no production: the move ends; the save proposes "id-Anna.mg".
  const HWND save = platform::FindBox(Drive(), "Enter Save Game Filename");
  ASSERT_NE(save, 0u);
  const std::string id = Drive().Get([] { return std::string(GameId); });
  EXPECT_EQ(platform::ReadControl(Drive(), Drive().FindChild(save, 1152)).Text, id + "-Anna.mg");
  ASSERT_TRUE(platform::PressButton(Drive(), save, "OK"));
  Drive().RunUntilIdle(1000);
  EXPECT_TRUE(Called("CloseSendMoveFile complete"));
  const HWND end = platform::FindBox(Drive(), "End of Move");
  ASSERT_NE(end, 0u);
  EXPECT_EQ(platform::BoxText(Drive(), end),
            "You have completed your move.\n\nPlease send move file \"ABC00101.mov\"\nto Anna.");
  SaveScreen("phases", "end-of-move");
  ASSERT_TRUE(platform::PressButton(Drive(), end, "OK"));
  ASSERT_TRUE(Ended());
  EXPECT_EQ(Drive().ExitCode(), 0);
  EXPECT_TRUE(fs::exists(id + "-Anna.mg"));
  // The saved game goes on at the kind its opponent sends back.
  EXPECT_EQ(Drive().Get([] { return int(RecvMoveFileStep); }), 2);
}

// The same move whose save the player declines after the warning: no note to send the file, code 0.
TEST_F(TwoCopyStart, ADeclinedSaveEndsTheMoveWithCodeZero) {
  Start();
  ASSERT_TRUE(ChooseStartupOptions({104, 116, 106}));
  const HWND name = platform::FindBox(Drive());
  ASSERT_TRUE(platform::PressButton(Drive(), name, "OK"));
  Drive().RunUntilIdle(1000);
  Drive().Call([] { mgtest::EndPhase(); });
  Drive().RunUntilIdle(1000);
  const HWND save = platform::FindBox(Drive(), "Enter Save Game Filename");
  ASSERT_NE(save, 0u);
  mgtest::Boxes.Answers = {IDNO};
  ASSERT_TRUE(platform::PressButton(Drive(), save, "Cancel"));
  ASSERT_TRUE(Ended());
  EXPECT_EQ(Drive().ExitCode(), 0);
  ASSERT_FALSE(mgtest::Boxes.Texts.empty());
  EXPECT_EQ(mgtest::Boxes.Texts.back(), "WARNING!: Move will have to be\nredone if not saved.\nSave game?");
}

// PBEM run 2: the second deployer (German) reads the first deployer's kind 1, checks its record and
// takes its player's name, deploys, produces, and as the first player of the turn performs it at once,
// all into its kind 2 file, then saves and ends.
TEST_F(TwoCopyStart, PBEMRunTwoTheSecondDeployerPlaysOnIntoItsTurn) {
  fs::create_directories("mail");
  std::ofstream("mail/KLM00101.mov") << "x";
  Start();
  ASSERT_TRUE(ChooseStartupOptions({104, 108, 107}, "Boris"));
  ASSERT_TRUE(PickFile("Open", (fs::current_path() / "mail" / "KLM00101.mov").string()));
  Drive().RunUntilIdle(1000);
  ASSERT_TRUE(Drive().Get([] { return dynamic_cast<TScenExWn*>(PhaseWin) != nullptr; }));
  EXPECT_TRUE(comms.Sent.empty()) << "the replaying copy sends no record";
  Drive().Call([] { mgtest::DeliverGameMsg(16, {34, 0, 10, 5, 255, 0, 4, 'A', 'n', 'n', 'a', 0}); });
  Drive().RunUntilIdle(1000);
  EXPECT_EQ(Drive().Get([] { return std::string(OpponentName); }), "Anna");
  for (int i = 0; i < 3; ++i) {
    Drive().Call([] { mgtest::EndPhase(); });
    Drive().RunUntilIdle(1000);
  }
  // No HQ activated (the placeholder activates none): no movement or mobilization.
  EXPECT_EQ(factory.Made, (std::vector<std::string>{"InitDepl", "Prod 1", "HQAct", "Combat 1 1"}));
  EXPECT_EQ(Drive().Get([] { return int(PBEMPerforming); }), 1);
  EXPECT_EQ(Drive().Get([] { return int(RecvMoveFileStep); }), 4) << "it reads the combat results next";
  int creates = 0;
  for (const std::string& c : comms.Calls) creates += c.rfind("CreateSendMoveFile", 0) == 0;
  EXPECT_EQ(creates, 1) << "one file for the whole run";
  Drive().Call([] { mgtest::EndPhase(); });
  Drive().RunUntilIdle(1000);
  const HWND save = platform::FindBox(Drive(), "Enter Save Game Filename");
  ASSERT_NE(save, 0u);
  EXPECT_EQ(platform::ReadControl(Drive(), Drive().FindChild(save, 1152)).Text, "KLM-Anna.mg");
  ASSERT_TRUE(platform::PressButton(Drive(), save, "OK"));
  ASSERT_TRUE(Ended());
  EXPECT_EQ(Drive().ExitCode(), 0);
  EXPECT_EQ(mgtest::Boxes.Texts.back().rfind("End of Move: You have completed your move.", 0), 0u);
}

// PBEM run 3: the first deployer resumed with the second's kind 2 replays its deployment and
// production, and replays its player-turn that follows in the same file, writing kind 4.
TEST_F(TwoCopyStart, PBEMRunThreeTheFirstDeployerReplaysTheSecondsRun) {
  ASSERT_EQ(mgtest::SetUpRealGame(1941, SeasonSummer, false), "");
  PlayMode = ModePBEM;
  LocalSide = SideSoviet;
  OtherSide = SideGerman;
  GameStep = GameStepSendMoveFile;
  RecvMoveFileStep = PBEM_SECONDSETUP;
  PBEMPerforming = 1;
  TurnNumber = 1;
  CurDate = TGameDate{1941, 5, 2};
  std::strcpy(GameId, "KLM");
  std::strcpy(OpponentName, "Boris");
  SaveFileHandle = _lcreat("KLM-Boris.mg", 0);
  ASSERT_TRUE(WriteSaveGame());
  ResetModelState();
  Start();
  ASSERT_TRUE(ChooseStartupOptions({102}));
  ASSERT_TRUE(PickFile("Open", "KLM-Boris.mg"));
  // The resume message of a PBEM game waits for its OK.
  const HWND msg = platform::FindBox(Drive());
  ASSERT_NE(msg, 0u);
  EXPECT_EQ(platform::BoxText(Drive(), msg),
            "You are resuming a PBEM game against\nBoris.  The date is Jun II 1941.\n\nYou are about to replay your\n"
            "opponent's deployment.");
  ASSERT_TRUE(platform::PressButton(Drive(), msg, "OK"));
  Drive().RunUntilIdle(1000);
  EXPECT_TRUE(Called("OpenReceiveMoveFile (made)"));
  for (int i = 0; i < 3; ++i) {
    Drive().Call([] { mgtest::EndPhase(); });
    Drive().RunUntilIdle(1000);
  }
  EXPECT_EQ(factory.Made, (std::vector<std::string>{"InitDepl", "Prod 2", "HQAct", "Combat 2 1"}));
  EXPECT_TRUE(Called("SetReplayInterval 500"));
  EXPECT_TRUE(Called("CreateSendMoveFile 4"));
  EXPECT_EQ(Drive().Get([] { return int(PBEMPerforming); }), 0);
  EXPECT_EQ(Drive().Get([] { return int(PhasingSide); }), SideGerman);
}

}  // namespace
