// The application through the test driver: the frame and its menu, the quit question, the INI file at
// exit, the layout and the windows of the main window.
#include <gtest/gtest.h>

#include <filesystem>

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/DispArea.h"
#include "display/DisplayHost.h"
#include "display/DocumentOpener.h"
#include "display/GameMap.h"
#include "display/MapScale.h"
#include "display/MainFrame.h"
#include "display/MainWindow.h"
#include "display/MossGroveApp.h"
#include "display/PromptArea.h"
#include "display/TitleBar.h"
#include "display/UnitImages.h"
#include "comms/MoveFiles.h"
#include "phases/PhaseWindow.h"
#include "platform/drive/DialogDriver.h"
#include "platform/sys/Ini.h"
#include "platform/win/EndSession.h"
#include "platform/win/DialogIds.h"
#include "platform/win/Menu.h"
#include "platform/win/Styles.h"
#include "platform/win/ResourceScript.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/support/TestFiles.h"

namespace {

// These tests run the whole application under a test driver: they start it, send menu commands,
// let it run and look at what it leaves behind. While the program runs, its globals are read and
// changed through the driver's Get and Call. Message boxes wait for no user, since Boxes supplies
// the answers and keeps the texts. Tests of the program's end run it on until the driver reports
// it finished, then check the exit code, the INI file or the globals. The tests of the document
// opener itself need no application.
class MainWindow : public mgtest::AppFixture {};
using mgtest::Boxes;

TEST_F(MainWindow, ExitAsksAndWritesTheIniFile) {
  StartApp();
  const HWND frame = Drive().FindWindow(nullptr, "MossGrove");
  ASSERT_NE(frame, 0u);
  EXPECT_TRUE(Drive().Get([] { return MainWn != nullptr && FrameWn != nullptr; }));
  SaveScreen("display", "frame-at-start");
  // The answer has to be in place before the command, because the box comes up while the command
  // is being handled.
  Boxes.Answers = {IDNO};
  Command(CM_EXIT);
  ASSERT_EQ(Boxes.Texts.size(), 1u);
  EXPECT_EQ(Boxes.Texts[0], "Verification: Quit Game?");
  EXPECT_FALSE(Drive().Finished());
  // A refused exit must leave no trace: the program goes on and Quitting is still 0.
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(Quitting); }), 0);
  Boxes.Answers = {IDYES};
  Command(CM_EXIT);
  // The condition never becomes true, so this lets the program run until it ends or the limit is
  // reached. The next line tells which of the two happened.
  Drive().RunUntil([] { return false; }, 100);
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 0);
  // The default of 7 differs from both expected values, so a key that was never written cannot
  // pass for one that was.
  EXPECT_EQ(GetPrivateProfileInt("Preferences", "MoveFileFormat", 7, "mossgrov.ini"), 0u);
  EXPECT_EQ(GetPrivateProfileInt("Preferences", "ReplaySpeed", 7, "mossgrov.ini"), 2500u);
}

// The desktop shows the frame with the resource script's "MOSSGROVEICON".
TEST_F(MainWindow, TheFrameHandsItsIconToTheDesktop) {
  StartApp();
  ASSERT_NE(Drive().FindWindow(nullptr, "MossGrove"), 0u);
  EXPECT_EQ(Screen().IconWidth(), 32);
  EXPECT_EQ(Screen().IconHeight(), 32);
  // Asserted, not just expected, because the pixels are indexed next.
  ASSERT_EQ(Screen().IconPixels().size(), 32u * 32u);
  EXPECT_EQ(Screen().IconPixels()[0] >> 24, 0u) << "the corner is clear";
  // The top eight bits of a pixel are its alpha. Index 16 * 32 + 16 = 528 is row 16, column 16.
  EXPECT_EQ(Screen().IconPixels()[16 * 32 + 16] >> 24, 0xFFu) << "the middle is drawn";
}

// SIGINT and SIGTERM come here as a request to end the session: no question, the INI file written.
TEST_F(MainWindow, TheSessionsEndEndsTheProgramAsAConfirmedExitDoes) {
  StartApp();
  // Puts a stale 7 in the file first. The 2500 found at the end can then only come from the
  // program writing its settings on the way out.
  Drive().Call([] { WritePrivateProfileString("Preferences", "ReplaySpeed", "7", "mossgrov.ini"); });
  platform::RequestEndSession();
  Drive().RunUntil([] { return false; }, 100);
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 0);
  EXPECT_TRUE(Boxes.Texts.empty());
  EXPECT_EQ(GetPrivateProfileInt("Preferences", "ReplaySpeed", 7, "mossgrov.ini"), 2500u);
}

TEST_F(MainWindow, PreferenceCommandsToggleTheirMarks) {
  StartApp();
  // Reads the mark from the frame's menu, not from the variable behind it, so a toggle that
  // changes one without the other is noticed.
  auto checked = [this](UINT id) {
    return Drive().Get([id] { return (GetMenuState(FrameWn->GetMenu(), id, MF_BYCOMMAND) & MF_CHECKED) != 0; });
  };
  // Starts from a known value, so that one toggle must end at 0.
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
  // Outside PBEM the same command goes through, which shows that the refusal hangs on the mode.
  Drive().Call([] { PlayMode = ModeSolitaire; });
  Command(CM_AUTOSAVEGAME);
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(AutoSaveGame); }), 0);
  EXPECT_FALSE(checked(CM_AUTOSAVEGAME));
}

TEST_F(MainWindow, TakeBackIsGrayedWithoutAPhaseThatCanUndo) {
  StartApp();
  // Asks the main window the way the menu does: it hands over an enabler for the command and looks
  // at what the handler made of it.
  auto grayed = [this] {
    return Drive().Get([] {
      TCommandEnabler ce(CM_TAKEBACK);
      MainWn->EvCommandEnable(ce);
      return !ce.IsEnabled();
    });
  };
  EXPECT_TRUE(grayed());
  // A phase whose answer to CanUndo the test can switch, and which counts its undos.
  struct TUndoPhase : TPhaseWindow {
    using TPhaseWindow::TPhaseWindow;
    bool CanUndo() override { return Undoable; }
    void Undo() override { ++Undone; }
    bool Undoable = false;
    int Undone = 0;
  };
  // Static, so the lambdas below can use it without a capture.
  static TUndoPhase* phase = nullptr;
  Drive().Call([] {
    phase = new TUndoPhase(MainWn, false);
    phase->Attr.Style = WS_CHILD;
    phase->Create();
    // Set last, so that PhaseWin never points to a phase whose window is not created yet.
    PhaseWin = phase;
  });
  // Having a phase is not enough; it must also say that it can undo.
  EXPECT_TRUE(grayed());
  Drive().Call([] { phase->Undoable = true; });
  EXPECT_FALSE(grayed());
  Command(CM_TAKEBACK);
  EXPECT_EQ(Drive().Get([] { return phase->Undone; }), 1);
}

// Takes the place of the desktop's opener: it notes each path, starts no viewer and reports
// success, so the program has no failure to show.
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
  // The opener is a local of this test and is installed by address. It is taken out again before
  // the first assertion, because a failed ASSERT leaves the test at once and would leave a
  // dangling pointer behind.
  SetDocumentOpener(&opener);
  StartApp();
  Command(CM_PLAYERGUIDE);
  SetDocumentOpener(nullptr);
  ASSERT_EQ(opener.Paths.size(), 1u);
  EXPECT_EQ(std::filesystem::path(opener.Paths[0]).filename(), "mgrove.html");
  // The opener refuses a path that could pass for an option, so the program has to hand over a
  // full one.
  EXPECT_TRUE(std::filesystem::path(opener.Paths[0]).is_absolute());
  EXPECT_TRUE(mgtest::Exists(opener.Paths[0]));
}

// A replay tick that cannot read the move file closes it before the box says so, so no tick during
// the box reads it again; the program then ends with code 11.
TEST_F(MainWindow, MoveFileClosedBeforeItsReadErrorIsShown) {
  StartApp();
  static std::vector<int> openAtBox;
  // The vector is static so that the handler can reach it without a capture. It therefore survives
  // a repeated run and has to be emptied.
  openAtBox.clear();
  Drive().Call([] {
    // Replaces the fixture's handler to note whether the move file is open at the moment the box
    // appears, then passes the call on so that Boxes still records the text.
    platform::SetMessageBoxHandler([](HWND owner, const char* text, const char* caption, UINT type) {
      openAtBox.push_back(gMoveFiles.ReceiveOpen);
      return mgtest::AnswerBox(owner, text, caption, type);
    });
    // A PBEM replay with a receiver, whose file has nothing left to read.
    PlayMode = ModePBEM;
    SetMsgHandlerWindow(MainWn->HWindow);
    gMoveFiles.ReceiveOpen = 1;
    gMoveFiles.Recv = {};
    // Starts the replay ticks. The first one finds nothing to read and sets off the failure.
    MainWn->SetTimer(IDT_REPLAY, 100);
  });
  Drive().RunUntil([] { return false; }, 1000);
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 11);
  EXPECT_EQ(Boxes.Texts, std::vector<std::string>{"PBEM Mode: Error reading move file"});
  // One entry means one box, and its 0 means the file was closed by then. Closing it after the box
  // would give 1, and a second failing tick during the box would add an entry.
  EXPECT_EQ(openAtBox, std::vector<int>{0});
}

// The main window goes before the data its children draw from: a child still finds the map, the units
// and their images when it is destroyed.
TEST_F(MainWindow, ChildrenGoBeforeTheDataTheyDraw) {
  static bool sawData = false;
  sawData = false;
  class TProbe : public TWindow {
   public:
    explicit TProbe(TWindow* parent) : TWindow(parent, "Probe") {
      Attr.Style = WS_CHILD;
      Attr.W = Attr.H = 10;
    }
    // The destructor is the measuring point: it looks at the globals at the very moment the main
    // window's teardown reaches this child.
    ~TProbe() override {
      sawData = GameMap != nullptr && gModel.HexArrayLoaded && gModel.UnitsLoaded && OpScale.Outline != nullptr &&
                UnitSheet != nullptr;
    }
  };
  StartApp(true);
  ASSERT_TRUE(ChooseStartupOptions({}));
  Drive().RunUntilIdle(1000);
  // The data must be there beforehand, or a false sawData would say nothing about the order of the
  // teardown.
  ASSERT_TRUE(Drive().Get([] { return GameMap != nullptr && gModel.UnitsLoaded; }));
  Drive().Call([] {
    // Not deleted by the test: the parent destroys it. If that never happened, sawData would stay
    // false and the test would fail.
    auto* probe = new TProbe(MainWn);
    probe->Create();
    // Ends the message loop directly, without the quit question.
    PostQuitMessage(0);
  });
  Drive().RunUntil([] { return false; }, 100);
  ASSERT_TRUE(Drive().Finished());
  EXPECT_TRUE(sawData);
}

// The viewer is started two forks away; whether its exec went through still comes back.
TEST(DocumentOpener, TellsAViewerThatCannotBeStartedFromOneThatStarts) {
  struct Case {
    const char* viewer;
    bool opened;
  };
  // A path that does not exist, a name that cannot be found, and the standard command "true",
  // which starts, ignores its argument and exits at once. What counts is that the viewer starts,
  // not that a document is shown.
  for (const Case& c : {Case{"/nonexistent/mossgrove-viewer", false}, Case{"mossgrove-no-such-viewer", false},
                        Case{"true", true}}) {
    SCOPED_TRACE(c.viewer);
    EXPECT_EQ(MakeDesktopOpener(c.viewer)->Open("/tmp/mgrove.html"), c.opened);
  }
}

TEST_F(MainWindow, PlayerGuideSaysSoWhenNoViewerCanBeStarted) {
  auto opener = MakeDesktopOpener("/nonexistent/mossgrove-viewer");
  SetDocumentOpener(opener.get());
  StartApp();
  Command(CM_PLAYERGUIDE);
  // Taken out while the local opener still exists, and before the assertions that may leave the
  // test early.
  SetDocumentOpener(nullptr);
  ASSERT_EQ(Boxes.Texts.size(), 1u);
  EXPECT_EQ(Boxes.Texts[0], "Player Guide: The player's guide could not be opened.");
}

TEST(DocumentOpener, RunsTheViewerWithThePathAsItsOnlyArgument) {
  // Blanks and the semicolon stay inside one argument, because the path is an element of the
  // argument list and not part of a shell command.
  const auto argv = DocumentOpenerArgv("/tmp/a b; rm -rf x.html");
  ASSERT_EQ(argv.size(), 2u);
  EXPECT_EQ(argv[0], "xdg-open");
  EXPECT_EQ(argv[1], "/tmp/a b; rm -rf x.html");
  // A relative path could pass for an option: refused before anything runs.
  EXPECT_FALSE(GetDocumentOpener().Open("-x"));
}


// What the menu gains once the mode is known, and what it loses at the end.
struct MenuCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* what;
  std::uint16_t mode;
  // In order: whether "Send Msg" is in the Game menu, whether it is grayed, whether "Set Save
  // File" is grayed, and whether the bar gains a PBEM popup. The second is looked at only when the
  // first is true.
  bool sendMsg, sendGrayed, saveFileGrayed, pbemPopup;
};
class GameMenu : public mgtest::AppFixture, public testing::WithParamInterface<MenuCase> {};

TEST_P(GameMenu, FollowsTheMode) {
  const MenuCase& c = GetParam();
  {
    StartApp();
    const std::uint16_t mode = c.mode;
    Drive().Call([mode] {
      PlayMode = mode;
      // A mix of zeros and ones, set before the menu is set up, so that marks that are all on or
      // all off cannot pass.
      VerifyEndPhase = 0;
      AutoFireSelect = 1;
      VerifyUnsupportedAttacks = 0;
      AutoSaveGame = 1;
      ShowOwnership = 1;
      MainWn->SetupGameMenu();
      MainWn->SetupGameMenu();  // a second call adds nothing
    });
    const auto bar = Drive().Get([] { return platform::MenuItems(FrameWn->GetMenu()); });
    const auto game = Drive().Get([] { return platform::MenuItems(GetSubMenu(FrameWn->GetMenu(), 0)); });
    auto state = [this](UINT id) { return Drive().Get([id] { return GetMenuState(FrameWn->GetMenu(), id, MF_BYCOMMAND); }); };
    EXPECT_EQ(state(CM_VERIFYENDPHASE) & MF_CHECKED, 0u);
    EXPECT_EQ(state(CM_AUTOFIRESELECT) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(state(CM_VERIFYUNSUPPORTED) & MF_CHECKED, 0u);
    EXPECT_EQ(state(CM_AUTOSAVEGAME) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(state(CM_SHOWOWNERSHIP) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(state(CM_TACMAP) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ((state(CM_SETSAVEFILE) & MF_GRAYED) != 0, c.saveFileGrayed);

    std::vector<std::string> gameTexts;
    for (const auto& item : game) gameTexts.push_back(item.Text);
    // Separators appear as empty texts. "Send Msg" belongs at index 3, right after the player
    // guide and before "About".
    std::vector<std::string> expected = {"Set Save &File", "", "Player &Guide", "&About ...", "", "E&xit"};
    if (c.sendMsg) expected.insert(expected.begin() + 3, "&Send Msg");
    EXPECT_EQ(gameTexts, expected);
    if (c.sendMsg) {
      EXPECT_EQ((state(CM_SENDMSG) & MF_GRAYED) != 0, c.sendGrayed);
    }

    // Asserted before the entries are indexed. The PBEM popup comes last, so "Preferences" keeps
    // index 4 in each mode.
    ASSERT_EQ(bar.size(), c.pbemPopup ? 6u : 5u);
    EXPECT_EQ(bar[4].Text, "&Preferences");
    if (c.pbemPopup) {
      EXPECT_EQ(bar[5].Text, "PB&EM");
      const auto pbem = Drive().Get([] { return platform::MenuItems(GetSubMenu(FrameWn->GetMenu(), 5)); });
      ASSERT_EQ(pbem.size(), 2u);
      EXPECT_EQ(pbem[0].Text, "&Pause Replay");
      EXPECT_EQ(pbem[0].Id, CM_PAUSEREPLAY);
      EXPECT_EQ(pbem[1].Text, "Replay &Speed");
      EXPECT_EQ(pbem[1].Id, CM_REPLAYSPEED);
      const HWND frame = Drive().FindWindow(nullptr, "MossGrove");
      // Picks the item from the frame's own menu, which also shows that the added popup is wired
      // to its command.
      ASSERT_TRUE(platform::ChooseMenu(Drive(), frame, CM_PAUSEREPLAY));
      ASSERT_EQ(Boxes.Texts.size(), 1u);
      EXPECT_EQ(Boxes.Texts[0], "PBEM Paused: Click OK to resume");
    }
  }
}

// The same checks run once for each mode. Interactive play can send messages at once; in PBEM the
// item is there but still grayed, and so is the choice of a save file.
INSTANTIATE_TEST_SUITE_P(Modes, GameMenu,
                         testing::Values(MenuCase{"Solitaire", ModeSolitaire, false, false, false, false},
                                         MenuCase{"Interactive", ModeInteractive, true, false, false, false},
                                         MenuCase{"PBEM", ModePBEM, true, true, true, true}),
                         [](const testing::TestParamInfo<MenuCase>& i) { return std::string(i.param.what); });

}  // namespace

namespace {

// The prompt area's pointer goes with its window, so a game started after this one makes its own
// rather than drawing into the one that went.
TEST_F(MainWindow, ThePromptAreaGoesWithItsWindow) {
  StartApp(true);
  ASSERT_TRUE(ChooseStartupOptions({}));
  Drive().RunUntilIdle(1000);
  Drive().Call([] { ShowPrompt("Select unit to move"); });
  // Shows that the area existed, so the null pointer at the end is a change and not the starting
  // state.
  ASSERT_NE(Drive().Get([] { return PromptArea; }), nullptr);
  Drive().Call([] { PostQuitMessage(0); });
  Drive().RunUntil([] { return false; }, 100);
  ASSERT_TRUE(Drive().Finished());
  // Read directly, not through the driver, because the program has already finished.
  EXPECT_EQ(PromptArea, nullptr);
}

}  // namespace
