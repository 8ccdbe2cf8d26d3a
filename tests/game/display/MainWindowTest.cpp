// The application through the test driver: the frame and its menu, the quit question, the INI file at
// exit, the layout and the windows of the main window.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/AppMessages.h"
#include "display/DispArea.h"
#include "display/DisplayHost.h"
#include "display/DocumentOpener.h"
#include "display/MainFrame.h"
#include "display/MainWindow.h"
#include "display/MossGroveApp.h"
#include "display/PromptArea.h"
#include "display/TitleBar.h"
#include "display/UnitImages.h"
#include "phases/PhaseWindow.h"
#include "platform/sys/Ini.h"
#include "platform/win/DialogIds.h"
#include "platform/win/Menu.h"
#include "platform/win/Styles.h"
#include "platform/win/ResourceScript.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/support/TestFiles.h"

namespace {

class MainWindow : public mgtest::AppFixture {};
using mgtest::Boxes;

TEST_F(MainWindow, ExitAsksAndWritesTheIniFile) {
  StartApp();
  const HWND frame = Drive().FindWindow(nullptr, "MossGrove");
  ASSERT_NE(frame, 0u);
  EXPECT_TRUE(Drive().Get([] { return MainWn != nullptr && FrameWn != nullptr; }));
  SaveScreen("display", "frame-at-start");
  Boxes.Answers = {IDNO};
  Command(CM_EXIT);
  ASSERT_EQ(Boxes.Texts.size(), 1u);
  EXPECT_EQ(Boxes.Texts[0], "Verification: Quit Game?");
  EXPECT_FALSE(Drive().Finished());
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(Quitting); }), 0);
  Boxes.Answers = {IDYES};
  Command(CM_EXIT);
  Drive().RunUntil([] { return false; }, 100);
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 0);
  EXPECT_EQ(GetPrivateProfileInt("Preferences", "MoveFileFormat", 7, "mossgrov.ini"), 0u);
  EXPECT_EQ(GetPrivateProfileInt("Preferences", "ReplaySpeed", 7, "mossgrov.ini"), 2500u);
}

TEST_F(MainWindow, PreferenceCommandsToggleTheirMarks) {
  StartApp();
  auto checked = [this](UINT id) {
    return Drive().Get([id] { return (GetMenuState(FrameWn->GetMenu(), id, MF_BYCOMMAND) & MF_CHECKED) != 0; });
  };
  Drive().Call([] { VerifyEndPhase = 1; });
  Command(CM_VERIFYENDPHASE);
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(VerifyEndPhase); }), 0);
  EXPECT_FALSE(checked(CM_VERIFYENDPHASE));
  Command(CM_AUTOFIRESELECT);
  EXPECT_TRUE(checked(CM_AUTOFIRESELECT));
  // In PBEM the automatic save cannot be turned off.
  Drive().Call([] {
    PlayMode = ModePBEM;
    AutoSaveGame = 1;
  });
  Command(CM_AUTOSAVEGAME);
  ASSERT_EQ(Boxes.Texts.size(), 1u);
  EXPECT_EQ(Boxes.Texts[0], "Auto Save Game: You must save the game\nin PBEM mode");
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(AutoSaveGame); }), 1);
  Drive().Call([] { PlayMode = ModeSolitaire; });
  Command(CM_AUTOSAVEGAME);
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(AutoSaveGame); }), 0);
  EXPECT_FALSE(checked(CM_AUTOSAVEGAME));
}

TEST_F(MainWindow, TakeBackIsGrayedWithoutAPhaseThatCanUndo) {
  StartApp();
  auto grayed = [this] {
    return Drive().Get([] {
      TCommandEnabler ce(CM_TAKEBACK);
      MainWn->EvCommandEnable(ce);
      return !ce.IsEnabled();
    });
  };
  EXPECT_TRUE(grayed());
  struct TUndoPhase : TPhaseWindow {
    using TPhaseWindow::TPhaseWindow;
    bool CanUndo() override { return Undoable; }
    void Undo() override { ++Undone; }
    bool Undoable = false;
    int Undone = 0;
  };
  static TUndoPhase* phase = nullptr;
  Drive().Call([] {
    phase = new TUndoPhase(MainWn);
    phase->Attr.Style = WS_CHILD;
    phase->Create();
    PhaseWin = phase;
  });
  EXPECT_TRUE(grayed());
  Drive().Call([] { phase->Undoable = true; });
  EXPECT_FALSE(grayed());
  Command(CM_TAKEBACK);
  EXPECT_EQ(Drive().Get([] { return phase->Undone; }), 1);
}

class RecordingOpener : public TDocumentOpener {
 public:
  bool Open(const std::string& path) override {
    Paths.push_back(path);
    return true;
  }
  std::vector<std::string> Paths;
};

TEST_F(MainWindow, PlayerGuideOpensTheShippedFile) {
  RecordingOpener opener;
  SetDocumentOpener(&opener);
  StartApp();
  Command(CM_PLAYERGUIDE);
  SetDocumentOpener(nullptr);
  ASSERT_EQ(opener.Paths.size(), 1u);
  EXPECT_EQ(std::filesystem::path(opener.Paths[0]).filename(), "mgrove.html");
  EXPECT_TRUE(std::filesystem::path(opener.Paths[0]).is_absolute());
  EXPECT_TRUE(mgtest::Exists(opener.Paths[0]));
}

TEST(DocumentOpener, RunsTheViewerWithThePathAsItsOnlyArgument) {
  const auto argv = DocumentOpenerArgv("/tmp/a b; rm -rf x.html");
  ASSERT_EQ(argv.size(), 2u);
  EXPECT_EQ(argv[0], "xdg-open");
  EXPECT_EQ(argv[1], "/tmp/a b; rm -rf x.html");
  // A relative path could pass for an option: refused before anything runs.
  EXPECT_FALSE(GetDocumentOpener().Open("-x"));
}

}  // namespace
