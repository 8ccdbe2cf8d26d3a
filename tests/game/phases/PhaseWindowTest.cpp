// The phase-window base on the main window: its place, the one-at-a-time rule, the receiver, the
// ways a phase ends, and the three phase-message helpers.
#include <gtest/gtest.h>

#include "comms/MessageLayer.h"
#include "display/AppMessages.h"
#include "display/Layout.h"
#include "display/PromptArea.h"
#include "phases/PhaseWindow.h"
#include "phases/PlaceholderPhase.h"
#include "platform/text/Text.h"
#include "platform/win/VirtualKeys.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/support/RecordingComms.h"
#include "tests/support/RecordingPhaseFactory.h"

namespace {

// A phase window whose object's end the test sees.
struct Probe {
  int Deleted = 0;
};
// The window object is gone by the time a test looks, so its destructor counts here, outside the
// object; SetUp sets the count back to zero for the next test.
inline Probe gProbe;

class TProbePhase : public TPlaceholderPhase {
 public:
  TProbePhase(TWindow* parent, bool withButton = true) : TPlaceholderPhase(parent, "Movement") {
    // The button is deleted in the constructor, before Create runs, so the created window has no
    // child 801 and a WM_COMMAND with that number comes from nowhere.
    if (!withButton)
      if (TWindow* b = ChildWithId(IDC_ENDPHASE)) platform::DeleteWindowObject(b);
  }
  ~TProbePhase() override { ++gProbe.Deleted; }
};

class PhaseWindowTest : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    gPhase = {};
    gProbe = {};
    StartApp(false);
    // These sizes give the place the first test expects: left edge 700 + 150 = 850, top 54 under
    // the title bar, width 180, height 100.
    Drive().Call([] {
      gLayout = {};
      MapWinW = 700;
      ScrollerW = 150;
      PhaseWinW = 180;
      TitleBarH = 54;
      SideTopH = 100;
      // Fixes which step the sequencer takes next, so that a phase that ends asks the recording
      // factory for one new window, the one PhaseEnds counts.
      mgtest::NextStepIsMovement();
    });
  }
  mgtest::RecordingPhaseFactory factory;
  // The window object is handed over on creation: tests keep its HWND, not the pointer, because
  // the main window may delete the object while a test still runs.
  static TPhaseWindow* Open(bool withButton = true) {
    auto* w = new TProbePhase(MainWn, withButton);
    w->Create();
    return w;
  }
};

TEST_F(PhaseWindowTest, SitsInThePhaseAreaWithTheButtonWidthOfTenCharacters) {
  const RECT r = Drive().Get([] {
    Open();
    TRect w = PhaseWin->GetWindowRect();
    TPoint o(0, 0);
    // GetWindowRect gives screen coordinates; taking off the main window's client origin makes the
    // result independent of where the main window stands on the screen.
    MainWn->ClientToScreen(o);
    return RECT{w.left - o.x, w.top - o.y, w.right - o.x, w.bottom - o.y};
  });
  EXPECT_EQ(r.left, 850);
  EXPECT_EQ(r.top, 54);
  EXPECT_EQ(r.right - r.left, 180);
  EXPECT_EQ(r.bottom - r.top, 100);
  // The average character width is measured from the screen's device context, so the expected
  // button width follows the machine's font instead of a fixed number.
  const int avg = Drive().Get([] {
    TEXTMETRIC tm;
    TScreenDC dc;
    GetTextMetrics(dc.GetHDC(), &tm);
    return static_cast<int>(tm.tmAveCharWidth);
  });
  EXPECT_EQ(Drive().Get([] { return PhaseBtnWidth; }), avg * 10 + 16);
  // The button is centred in the 180 wide window: with an average width of 7 it is 86 wide and
  // starts at (180 - 86) / 2 = 47.
  EXPECT_EQ(Drive().Get([] { return PhaseBtnX; }), (180 - (avg * 10 + 16)) / 2);
  EXPECT_TRUE(Drive().Get([] { return PhaseWin->HWindow == GetMsgHandlerWindow(); })) << "registered";
  EXPECT_EQ(Drive().Focus(), Drive().Get([] { return PhaseWin->HWindow; }));
}

// Every way a phase ends: the window goes, the receiver is cleared, the main window deletes the
// object on WM_NEXTPHASE; while quitting the object stays, as nothing runs after it.
struct EndRow {
  const char* name;
  bool quitting;
  int how;  // 0 WM_ENDPHASE, 1 button 801
};

void PrintTo(const EndRow& r, std::ostream* os) { *os << r.name; }

class PhaseEnds : public PhaseWindowTest, public ::testing::WithParamInterface<EndRow> {};

TEST_P(PhaseEnds, HandOverToTheMainWindow) {
  const EndRow row = GetParam();
  const HWND w = Drive().Get([] { return Open()->HWindow; });
  Drive().Call([&] {
    Quitting = row.quitting ? 1 : 0;
    // Both messages are posted, not sent, so the handler runs after this call has returned and the
    // window can go without a caller still inside it. Settle then waits for the whole hand-over.
    if (row.how == 0)
      ::PostMessage(w, WM_ENDPHASE, 0, 0);
    else
      ::PostMessage(w, WM_COMMAND, IDC_ENDPHASE, 0);
  });
  Drive().Settle();
  EXPECT_FALSE(Drive().Exists(w));
  EXPECT_NE(Drive().Get([] { return GetMsgHandlerWindow(); }), w);
  // One deletion shows that the object was freed exactly once in a normal end; zero is expected
  // while quitting, when the factory is not asked for a next window either.
  EXPECT_EQ(gProbe.Deleted, row.quitting ? 0 : 1);
  EXPECT_EQ(factory.Made.size(), row.quitting ? 0u : 1u) << "the next step ran";
  // Quitting is global, so the row that set it has to put it back before the fixture is taken down
  // and the next test starts.
  Drive().Call([] { Quitting = 0; });
}

INSTANTIATE_TEST_SUITE_P(Rows, PhaseEnds,
                         ::testing::Values(EndRow{"EndPhaseMessage", false, 0}, EndRow{"Button", false, 1},
                                           EndRow{"EndPhaseWhileQuitting", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhaseWindowTest, Button801WithoutItsWindowDoesNothing) {
  const HWND w = Drive().Get([] { return Open(false)->HWindow; });
  // The same posted message ends the phase in the Button row above; here the lack of the child
  // window is the one difference.
  Drive().Call([&] { ::PostMessage(w, WM_COMMAND, IDC_ENDPHASE, 0); });
  Drive().Settle();
  EXPECT_TRUE(Drive().Exists(w));
}

TEST_F(PhaseWindowTest, ASecondWindowShowsTheBoxAndReplacesTheFirstWithoutANextPhase) {
  const HWND first = Drive().Get([] { return Open()->HWindow; });
  const HWND second = Drive().Get([] { return Open()->HWindow; });
  Drive().Settle();
  ASSERT_EQ(mgtest::Boxes.Texts.size(), 1u);
  EXPECT_EQ(mgtest::Boxes.Texts[0], "Fatal Error: phasemsg [500] [0]");
  EXPECT_FALSE(Drive().Exists(first));
  EXPECT_TRUE(Drive().Exists(second));
  // One deletion is the first window's object. The second is still alive, and PhaseWin,
  // PhaseWinExists and the receiver must all speak of it, not be cleared by the first one's end.
  EXPECT_EQ(gProbe.Deleted, 1);
  EXPECT_TRUE(Drive().Get([&] { return PhaseWin && PhaseWin->HWindow == second && PhaseWinExists == 1; }));
  EXPECT_EQ(Drive().Get([] { return GetMsgHandlerWindow(); }), second);
}

TEST_F(PhaseWindowTest, F5BeforeTheMapExistsOpensNothing) {
  mgtest::RecordingComms comms;
  const HWND w = Drive().Get([] { return Open()->HWindow; });
  // SendMessage returns after the key was handled, so the recorded calls can be read at once
  // without Settle.
  Drive().Call([&] { ::SendMessage(w, WM_KEYDOWN, VK_F5, 0); });
  EXPECT_TRUE(comms.Calls.empty());
}

// The helpers in each mode: a phase-end message carries two zero bytes; a consumed message leaves the
// slot empty outside Solitaire; a bad one is taken out and named in the error strip.
TEST_F(PhaseWindowTest, PhaseMessagesByMode) {
  mgtest::RecordingComms comms;
  Drive().Call([] {
    Open();
    PlayMode = ModeInteractive;
    SendPhaseMsg(27);
  });
  ASSERT_EQ(comms.Sent.size(), 1u);
  EXPECT_EQ(comms.Sent[0].Type, 27);
  EXPECT_EQ(comms.Sent[0].Data, (std::vector<std::uint8_t>{0, 0}));

  Drive().Call([] {
    // The length is passed separately because the data is zero bytes, which a C string cannot
    // show.
    PutSlotMsg(27, 2, "\0\0");
    ConsumePhaseMsg();
  });
  EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); }));

  Drive().Call([] {
    // The message put in here stays in the slot and is the one that ReportBadMsg must take out
    // below, so these two steps belong in this order.
    PlayMode = ModeSolitaire;
    PutSlotMsg(27, 2, "\0\0");
    ConsumePhaseMsg();
  });
  EXPECT_TRUE(Drive().Get([] { return MsgInSlot(); })) << "Solitaire takes nothing";

  Drive().Call([] { ReportBadMsg("GetEMV", 27); });
  EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); })) << "a bad message blocks nothing after it";
  EXPECT_EQ(Drive().Get([] { return std::string(ErrText); }), "GetEMV : Bad Msg = 27");
}

TEST_F(PhaseWindowTest, AMessageDeliveredReachesTheReceiver) {
  mgtest::RecordingComms comms;
  Drive().Call([] {
    Open();
    PlayMode = ModeInteractive;
  });
  // The delivery reports success as soon as the receiver was notified; Settle lets the window
  // handle the message before the slot is read.
  EXPECT_TRUE(Drive().Get([] { return mgtest::DeliverGameMsg(44, {1, 2, 3}); }));
  Drive().Settle();
  // The placeholder expects nothing: the message is out of the slot and reported.
  EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); }));
  EXPECT_EQ(Drive().Get([] { return std::string(ErrText); }), "Movement : Bad Msg = 44");
}

}  // namespace
