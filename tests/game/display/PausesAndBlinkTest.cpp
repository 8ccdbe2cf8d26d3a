// Delay and the blinking unit on the virtual clock; the unit detail area's places; the box beside a hex.
#include <gtest/gtest.h>

#include <string>

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/Delay.h"
#include "display/DispArea.h"
#include "display/MessageDialogs.h"
#include "model/HexEntry.h"
#include "platform/sys/Clock.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/game/display/support/MapFixture.h"

namespace {

class Pauses : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    StartApp();
  }
};

// Delay(n) takes 2n ticks of the main window's timers and leaves the suspend flag as it found it.
TEST_F(Pauses, DelayCountsTicksOnTheVirtualClock) {
  struct Case {
    std::int16_t n;
    std::uint64_t ms;
  };
  for (const Case& c : {Case{2, 600}, Case{0, 150}, Case{5, 1500}}) {
    const auto before = Drive().Now();
    static bool done;
    static std::uint8_t during, after;
    done = false;
    Drive().Call([n = c.n] {
      SuspendFlag = 0;
      MainWn->PostMessage(WM_USER + 1);  // queued work waits until the pause is over
      DelayTicks(n);
      after = SuspendFlag;
      done = true;
    });
    Drive().Call([] { during = SuspendFlag; });
    EXPECT_FALSE(done);
    EXPECT_EQ(during, 1) << "held off while the pause runs";
    ASSERT_TRUE(Drive().RunUntil([] { return done; }, 5000));
    EXPECT_EQ(Drive().Now() - before, c.ms) << c.n;
    EXPECT_EQ(after, 0) << "restored after the pause";
    EXPECT_TRUE(Drive().Get([] { return MainWn->IsWindowEnabled(); }));
  }
}

// The quit request reaches a pause, which takes only timer messages: the pause ends at once and
// leaves the request queued, so the program ends with its code.
TEST_F(Pauses, QuitRequestEndsAPauseAndStaysForTheProgram) {
  static bool done, enabledAfter;
  done = enabledAfter = false;
  Drive().Call([] {
    DelayTicks(5);
    enabledAfter = MainWn && MainWn->IsWindowEnabled();
    done = true;
  });
  ASSERT_FALSE(done);
  const auto before = Drive().Now();
  Drive().Advance(300);
  ASSERT_FALSE(done);
  Drive().Call([] { PostQuitMessage(7); });
  EXPECT_TRUE(done) << "the pause ended on the quit request";
  EXPECT_EQ(Drive().Now() - before, 300u) << "without waiting out its ticks";
  EXPECT_TRUE(enabledAfter);
  ASSERT_TRUE(Drive().RunUntil([] { return false; }, 100) || Drive().Finished());
  EXPECT_TRUE(Drive().Finished()) << "the request was not lost";
  EXPECT_EQ(Drive().ExitCode(), 7);
}

TEST_F(Pauses, TimedMessageBoxClosesItself) {
  Drive().Call([] { ShowTimedMsgDlg("It is the German Movement Phase", 6, false); });
  EXPECT_NE(Drive().Get([] { return MsgDlg; }), nullptr);
  Drive().Advance(5900);
  EXPECT_NE(Drive().Get([] { return MsgDlg; }), nullptr);
  SaveScreen("display", "timed-message-box");
  Drive().Advance(200);
  EXPECT_EQ(Drive().Get([] { return MsgDlg; }), nullptr);
  // A second box takes the place of the first at once.
  Drive().Call([] { ShowTimedMsgDlg("first", 0, false); });
  const HWND first = Drive().Get([] { return MsgDlg->HWindow; });
  Drive().Call([] { ShowTimedMsgDlg("second", 0, false); });
  EXPECT_FALSE(Drive().Exists(first));
  EXPECT_EQ(Drive().Get([] { return std::string(MsgDlg->Text); }), "second");
}

TEST_F(Pauses, BoxBesideAHexHoldsGameMessagesOff) {
  static bool done;
  done = false;
  Drive().Call([] {
    SuspendFlag = 0;
    RunTempMsgDlg("Pursuit fire", 3, 3, 5);
    done = true;
  });
  EXPECT_FALSE(done);
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(SuspendFlag); }), 1);
  EXPECT_NE(Drive().Get([] { return TempMsgDlg; }), nullptr);
  Drive().Advance(2100);
  EXPECT_TRUE(done);
  EXPECT_EQ(Drive().Get([] { return static_cast<int>(SuspendFlag); }), 0);
  EXPECT_EQ(Drive().Get([] { return TempMsgDlg; }), nullptr);
}

TEST(DispAreaPlaces, SlotsShareTheRoom) {
  std::int16_t x[4], y[4];
  ComputeSlotPlaces(375, 300, x, y);
  EXPECT_EQ(x[0], 63);
  EXPECT_EQ(x[1], 219);
  EXPECT_EQ(x[2], 63);
  EXPECT_EQ(y[0], 20);  // the gap held at 20
  EXPECT_EQ(y[2], 146);
  ComputeSlotPlaces(150, 300, x, y);  // narrower than two blocks: a negative gap
  EXPECT_LT(x[0], 0);
}

TEST(TempMsgPlace, BesideTheHex) {
  EXPECT_EQ(TempMsgPlace(TPoint(180, 40), 76), TPoint(256, 40));
  EXPECT_EQ(TempMsgPlace(TPoint(181, 40), 76), TPoint(1, 40));
  EXPECT_EQ(TempMsgPlace(TPoint(600, 100), 38), TPoint(420, 100));
}

}  // namespace
