// The save phase: choosing the file (named, asked for, refused, warned about), the two copies of a
// live game waiting for each other's save, and a failed write that keeps the last good save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "display/Layout.h"
#include "display/MainWindow.h"
#include "display/TitleBarState.h"
#include "model/ModelState.h"
#include "model/SaveGame.h"
#include "phases/SavePhase.h"
#include "phases/Sequencer.h"
#include "platform/sys/FileIo.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/support/RecordingComms.h"
#include "tests/support/RecordingPhaseFactory.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SavePhase : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    StartApp(false);
    Drive().Call([] {
      PhaseWinW = 180;
      SideTopH = 100;
      mgtest::NextStepIsMovement();
      AutoSaveGame = 1;
    });
  }
  void Open() {
    Drive().Call([] { (new TSaveGameWn(MainWn))->Create(); });
  }
  bool HandedOver() { return factory.Made == std::vector<std::string>{"MV"}; }
  std::string Boxes() {
    std::string out;
    for (const std::string& b : mgtest::Boxes.Texts) out += (out.empty() ? "" : "|") + b;
    return out;
  }
  mgtest::RecordingComms comms;
  mgtest::RecordingPhaseFactory factory;
};

// The file of a save: the one named without a dialog, else the one picked; refusals by mode.
TEST_F(SavePhase, ANamedFileIsWrittenWithoutADialog) {
  Drive().Call([] { SaveFileName = "named.mg"; });
  Open();
  Drive().Settle();
  EXPECT_TRUE(HandedOver());
  EXPECT_EQ(fs::file_size("named.mg"), SaveGameSize);
  EXPECT_EQ(Boxes(), "");
}

TEST_F(SavePhase, CancelledInSolitaireSkipsTheSaveAndAsksAgainNextTime) {
  Open();
  Drive().Settle();
  const HWND save = platform::FindBox(Drive(), "Enter Save Game Filename");
  ASSERT_NE(save, 0u);
  ASSERT_TRUE(platform::PressButton(Drive(), save, "Cancel"));
  EXPECT_TRUE(HandedOver());
  EXPECT_EQ(Drive().Get([] { return SaveFileName; }), "");
}

TEST_F(SavePhase, APBEMPlayerIsWarnedBeforeTheMoveGoesUnsaved) {
  Drive().Call([] {
    PlayMode = ModePBEM;
    std::strcpy(GameId, "QRS");
    std::strcpy(OpponentName, "Anna");
  });
  static bool result = true;
  mgtest::Boxes.Answers = {IDYES, IDNO};
  Drive().Call([] { result = OpenSaveGameFile(MainWn); });
  for (int i = 0; i < 2; ++i) {
    const HWND save = platform::FindBox(Drive(), "Enter Save Game Filename");
    ASSERT_NE(save, 0u) << i;
    EXPECT_EQ(platform::ReadControl(Drive(), Drive().FindChild(save, 1152)).Text, "QRS-Anna.mg");
    ASSERT_TRUE(platform::PressButton(Drive(), save, "Cancel"));
  }
  EXPECT_FALSE(result);
  EXPECT_EQ(Boxes(), "WARNING!: Move will have to be\nredone if not saved.\nSave game?|"
                     "WARNING!: Move will have to be\nredone if not saved.\nSave game?");
  EXPECT_EQ(Drive().Get([] { return SaveFileName; }), "");
}

TEST_F(SavePhase, AFileThatCannotBeMadeIsAskedAbout) {
  fs::create_directory("blocked.mg.tmp");  // where the file would be written first
  static bool result = true;
  mgtest::Boxes.Answers = {IDRETRY, IDCANCEL};
  Drive().Call([] { result = OpenSaveGameFile(MainWn); });
  for (int i = 0; i < 2; ++i) {
    const HWND save = platform::FindBox(Drive(), "Enter Save Game Filename");
    ASSERT_NE(save, 0u) << i;
    ASSERT_TRUE(platform::SetEditText(Drive(), Drive().FindChild(save, 1152), "blocked.mg"));
    ASSERT_TRUE(platform::PressButton(Drive(), save, "OK"));
  }
  EXPECT_FALSE(result);
  EXPECT_EQ(Boxes(), "File Error: Could not open file|File Error: Could not open file") << "Retry, then Cancel";
  EXPECT_EQ(Drive().Get([] { return SaveFileName; }), "");
}

// A live game: this copy saves, says so, and waits for the other copy's 18 — or finds it there.
TEST_F(SavePhase, TheCopiesWaitForEachOthersSave) {
  Drive().Call([] {
    PlayMode = ModeInteractive;
    SaveFileName = "live.mg";
  });
  Open();
  Drive().Settle();
  EXPECT_EQ(comms.SentTypes(), std::vector<int>{MsgGameSaved});
  EXPECT_EQ(Drive().Get([] { return std::string(TitleMsg1) + "/" + TitleMsg2; }), "Waiting for other side/to save game");
  EXPECT_FALSE(HandedOver());
  // "End Phase" cannot end the wait.
  Drive().Call([] { mgtest::EndPhase(); });
  Drive().Settle();
  EXPECT_FALSE(HandedOver());
  Drive().Call([] { mgtest::DeliverGameMsg(MsgGameSaved, {0, 0}); });
  Drive().Settle();
  EXPECT_TRUE(HandedOver());
  EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); }));
  EXPECT_EQ(Boxes(), "");
}

TEST_F(SavePhase, TheOtherCopysSaveMayComeFirst) {
  Drive().Call([] { PlayMode = ModeInteractive; });
  Open();
  Drive().Settle();
  // Registered from its save handler on: an 18 that comes while this copy picks its file is taken.
  const HWND save = platform::FindBox(Drive(), "Enter Save Game Filename");
  ASSERT_NE(save, 0u);
  Drive().Call([] { mgtest::DeliverGameMsg(MsgGameSaved, {0, 0}); });
  Drive().Settle();
  EXPECT_FALSE(HandedOver()) << "not before its own save";
  EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); }));
  ASSERT_TRUE(platform::PressButton(Drive(), save, "Cancel"));
  Drive().Settle();
  EXPECT_TRUE(HandedOver());
  EXPECT_EQ(comms.SentTypes(), std::vector<int>{MsgGameSaved}) << "sent although nothing was saved";
}

TEST_F(SavePhase, QuittingDuringTheWaitIsNoFault) {
  Drive().Call([] {
    PlayMode = ModeInteractive;
    AutoSaveGame = 0;
  });
  Open();
  Drive().Settle();
  Drive().Call([] {
    Quitting = 1;
    PhaseWin->Destroy();
    platform::DeleteWindowObject(PhaseWin);
  });
  EXPECT_EQ(Boxes(), "");
}

// A write that fails is asked about; Cancel keeps the last good save. In PBEM the move must not be
// sent: the end of the move says so and ends with code 12.
TEST_F(SavePhase, AFailedWriteKeepsTheLastGoodSave) {
  Drive().Call([] {
    SaveFileName = "keep.mg";
    SaveFileHandle = _lcreat("keep.mg", 0);
    WriteSaveGame();
    PlayMode = ModePBEM;
    GameStep = GameStepSendMoveFile;
  });
  const std::string good = ReadAll("keep.mg");
  ASSERT_EQ(good.size(), SaveGameSize);
  signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limit{40000, saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  mgtest::Boxes.Answers = {IDRETRY, IDCANCEL};
  Drive().Call([] {
    TurnNumber = 99;
    std::strcpy(SendMoveFileName, "QRS05103.mov");
  });
  Open();
  Drive().RunUntil([] { return Quitting == 1; }, 5000);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(ReadAll("keep.mg"), good);
  EXPECT_EQ(Boxes(), "File Error: Error saving file|File Error: Error saving file|"
                     "End of Move: The game could not be saved.\n\nDo not send move file \"QRS05103.mov\":\n"
                     "play this move again.");
  Drive().RunUntil([] { return false; }, 2000);
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), ExitUnfinishedMove);
}

}  // namespace
