// The three small dialogs through the test driver: opened as the player opens them, filled in, ended
// with OK or Cancel, and what each leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "comms/MoveFiles.h"
#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "display/PrefDialogs.h"
#include "display/Preferences.h"
#include "model/ModelState.h"
#include "model/SideRec.h"
#include "phases/SavePhase.h"
#include "platform/drive/DialogDriver.h"
#include "tests/game/display/support/AppFixture.h"

namespace {

// Starts the application for each test and finds its main window, whose menu opens two of the
// dialogs. Values of the running program are read and set through Drive().
class PrefDialogs : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    StartApp();
    Frame = Drive().FindWindow(nullptr, "MossGrove");
    // A fatal failure here keeps the test body from running, so the tests can use Frame without
    // checking it.
    ASSERT_NE(Frame, 0u);
  }
  HWND Item(HWND box, int id) {
    return Drive().Get([box, id] { return ::GetDlgItem(box, id); });
  }
  platform::ControlState Control(HWND box, int id) { return platform::ReadControl(Drive(), Item(box, id)); }

  HWND Frame = 0;
};

// One run of the speed dialog: the state before it opens, the player's choice, and the state
// expected once it has closed.
struct SpeedCase {
  const char* what;
  std::int16_t speed;  // before
  bool held;           // the replay held before
  int checkedAtStart;  // the radio button the dialog opens with
  const char* pick;    // the radio button clicked, or null
  const char* button;
  std::int16_t speedAfter;
  int interval;  // what the replay timer was given; 0 when it was not touched
};
class SpeedDialog : public PrefDialogs, public testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedDialog, ChosenFromThePbemMenu) {
  const SpeedCase& c = GetParam();
  Drive().Call([c] {
    PlayMode = ModePBEM;
    ReplaySpeed = c.speed;
    gMoveFiles.ReplayHeld = c.held ? 1 : 0;
    // Zeroed so that a later value other than 0 shows that the dialog set the interval.
    gMoveFiles.ReplayInterval = 0;
    // Called after PlayMode is set, so the menu is set up for that mode before the command is
    // chosen.
    MainWn->SetupGameMenu();
  });
  ASSERT_TRUE(platform::ChooseMenu(Drive(), Frame, CM_REPLAYSPEED));
  const HWND box = platform::FindBox(Drive(), "Replay Speed");
  ASSERT_NE(box, 0u);
  EXPECT_TRUE(Drive().Get([] { return ReplayStopped(); })) << "held while the dialog is open";
  for (int id : {151, 152, 153})
    EXPECT_EQ(Control(box, id).Check, id == c.checkedAtStart ? BST_CHECKED : BST_UNCHECKED) << id;
  if (c.pick) {
    // The button is found by its label, so each pick ties the label to a speed: Slow to 4000 and
    // Medium to 2500.
    for (int id : {151, 152, 153})
      if (Control(box, id).Text == c.pick) {
        Drive().ClickWindow(Item(box, id));
      }
  }
  if (std::string(c.what) == "SlowerByOk") {
    Drive().RunUntilIdle(1000);
    SaveScreen("display", "replay-speed-dialog");
  }
  ASSERT_TRUE(platform::PressButton(Drive(), box, c.button));
  EXPECT_FALSE(Drive().Exists(box));
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(ReplaySpeed); }), c.speedAfter);
  EXPECT_EQ(Drive().Get([] { return gMoveFiles.ReplayInterval; }), c.interval);
  // A replay that was already held must stay held after the dialog, and one that was running must
  // run again, after Cancel as well as after Ok.
  EXPECT_EQ(Drive().Get([] { return ReplayStopped(); }), c.held) << "the hold as it was";
}

// Speeds 4000, 2500 and 1500 open with buttons 151, 152 and 153. Another speed, here 3000, opens
// with 153 and is replaced by 2500 once Medium is confirmed. The first field of a case is also the
// test's name suffix, so it must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    ReplaySpeed, SpeedDialog,
    testing::Values(SpeedCase{"SlowerByOk", 2500, false, 152, "Slow", "Ok", 4000, 4000},
                    SpeedCase{"CancelKeepsTheSpeed", 4000, true, 151, "Fast", "Cancel", 4000, 0},
                    SpeedCase{"OkWithoutChangeTouchesNothing", 1500, false, 153, nullptr, "Ok", 1500, 0},
                    SpeedCase{"OddSpeedOpensAsFast", 3000, true, 153, "Medium", "Ok", 2500, 2500}),
    [](const testing::TestParamInfo<SpeedCase>& i) { return std::string(i.param.what); });

TEST_F(PrefDialogs, SetSaveFileShowsTheLastSaveAndTakesTheName) {
  // Step 16 with the German side is what the label must turn into words.
  Drive().Call([] {
    SaveFileName = "campaign.mgs";
    LastSaveStep = 16;
    LastSaveSide = SideGerman;
  });
  ASSERT_TRUE(platform::ChooseMenu(Drive(), Frame, CM_SETSAVEFILE));
  HWND box = platform::FindBox(Drive(), "Set Save Filename");
  ASSERT_NE(box, 0u);
  EXPECT_EQ(Control(box, 160).Text, "campaign.mgs");
  EXPECT_EQ(Control(box, 161).Text, "Last Saved at end of German Movement Phase");
  Drive().RunUntilIdle(1000);
  SaveScreen("display", "set-save-filename-dialog");
  // The same name is typed for Cancel and later for OK, so only the button pressed accounts for
  // the different result.
  ASSERT_TRUE(platform::SetEditText(Drive(), Item(box, 160), "spring.mgs"));
  ASSERT_TRUE(platform::PressButton(Drive(), box, "Cancel"));
  EXPECT_EQ(Drive().Get([] { return SaveFileName; }), "campaign.mgs");

  // Before any save the label is empty; a name longer than the field keeps the field's limit.
  Drive().Call([] { LastSaveStep = 0; });
  ASSERT_TRUE(platform::ChooseMenu(Drive(), Frame, CM_SETSAVEFILE));
  box = platform::FindBox(Drive(), "Set Save Filename");
  ASSERT_NE(box, 0u);
  // LastSaveSide is still German here; a step of 0 alone empties the label.
  EXPECT_EQ(Control(box, 161).Text, "");
  ASSERT_TRUE(platform::SetEditText(Drive(), Item(box, 160), "spring.mgs"));
  ASSERT_TRUE(platform::PressButton(Drive(), box, "OK"));
  EXPECT_EQ(Drive().Get([] { return SaveFileName; }), "spring.mgs");
  ASSERT_TRUE(platform::ChooseMenu(Drive(), Frame, CM_SETSAVEFILE));
  box = platform::FindBox(Drive(), "Set Save Filename");
  ASSERT_TRUE(platform::SetEditText(Drive(), Item(box, 160), std::string(300, 'a')));
  ASSERT_TRUE(platform::PressButton(Drive(), box, "OK"));
  EXPECT_EQ(Drive().Get([] { return SaveFileName; }), std::string(259, 'a'));
}

TEST_F(PrefDialogs, OpponentNameTakesTheTypedName) {
  struct Case {
    const char* typed;
    const char* button;
    std::string name;  // afterwards
  };
  // The cases keep a pointer into this string, so it has to outlive them.
  const std::string longName(100, 'K');
  const Case cases[] = {{"Erich", "Cancel", "Before"},
                        {"Erich", "OK", "Erich"},
                        {longName.c_str(), "OK", std::string(NameLen - 1, 'K')}};
  bool shot = false;
  for (const Case& c : cases) {
    // Static, so the lambda can set them without a capture, and they still exist if the dialog
    // returns after a failed assertion has left this function.
    static bool done, ok;
    done = false;
    Drive().Call([] {
      // Each case starts from the same name, so an unchanged name after Cancel can be told from
      // one left by an earlier case.
      std::snprintf(OpponentName, sizeof OpponentName, "%s", "Before");
      // Does not return until the box is closed, yet Call comes back while it is open; done tells
      // the two states apart.
      ok = RunOpponentNameDialog(MainWn);
      done = true;
    });
    ASSERT_FALSE(done);
    const HWND box = platform::FindBox(Drive());
    ASSERT_NE(box, 0u);
    EXPECT_EQ(platform::BoxText(Drive(), box), "Enter Opponent's Name:");
    EXPECT_EQ(Drive().Focus(), Item(box, 162)) << "the name field has the keyboard";
    if (!shot) {
      Drive().RunUntilIdle(1000);
      SaveScreen("display", "opponent-name-dialog");
      shot = true;
    }
    ASSERT_TRUE(platform::SetEditText(Drive(), Item(box, 162), c.typed));
    ASSERT_TRUE(platform::PressButton(Drive(), box, c.button));
    // No further waiting is needed: the dialog function has returned by the time PressButton does.
    EXPECT_TRUE(done);
    EXPECT_EQ(ok, std::string(c.button) == "OK");
    EXPECT_EQ(Drive().Get([] { return std::string(OpponentName); }), c.name) << c.typed << " " << c.button;
  }
}

}  // namespace
