// The acknowledgement wait of live play on the virtual clock, against a second endpoint over a fake
// link: its rounds, the question after ten seconds, the wait that ends the moment the answer comes,
// a send made inside the wait, the opponent who leaves, the join wait and the reject path.
#include <gtest/gtest.h>

#include <string>

#include "comms/MessageLayer.h"
#include "comms/MsgEvents.h"
#include "display/MainWindow.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "platform/drive/DialogDriver.h"
#include "platform/win/Styles.h"
#include "platform/win/WindowSystem.h"
#include "display/AppMessages.h"
#include "tests/game/comms/support/FakeLink.h"
#include "tests/game/display/support/AppFixture.h"

namespace {

// The other copy: an endpoint whose receiver is window 7 and which takes each message at once.
struct OtherCopy {
  TMsgEndpoint B;
  // AtoB carries what the program sends to B, and BtoA carries what B answers. Frames stay in
  // InTransit until Deliver runs, so a test decides when the line moves.
  mgtest::FakeLink AtoB, BtoA;
  mgtest::RecordedEvents Events;
  std::vector<std::string> Taken;
  OtherCopy() {
    AtoB.Peer = &B;
    BtoA.Peer = &gMessageLayer;
    B.Link = &BtoA;
    B.Events = &Events;
    B.MsgHandlerWindow = 7;
  }
  // Carries every frame in transit both ways; the other copy's window takes what arrived.
  void Deliver() {
    // The loop runs until both directions are empty, so a frame put on either link during a pass
    // is carried too.
    while (!AtoB.InTransit.empty() || !BtoA.InTransit.empty()) {
      AtoB.DeliverAll();
      std::uint8_t buf[MaxGameMsgSize];
      std::uint16_t len = 0;
      // The take comes before BtoA is delivered: when the program sees B's answer, B's slot has
      // room again for a message that the answer lets go. The null type pointer leaves the type
      // out, so Taken holds data bytes only.
      if (TakeFromSlot(B, nullptr, &len, buf, sizeof buf))
        Taken.emplace_back(reinterpret_cast<const char*>(buf), len);
      BtoA.DeliverAll();
    }
  }
};
// A plain global, so that lambdas without captures can reach the running test's copy. SetUp sets
// it and TearDown clears it; the object belongs to other_.
OtherCopy* Other = nullptr;

class LiveWait : public mgtest::AppFixture {
 protected:
  // gMessageLayer outlives each test, so it is reset before the new link is attached. The tests
  // rely on that fresh start: the first message number expected is 0 and the statistics begin at
  // zero.
  void SetUp() override {
    AppFixture::SetUp();
    ResetEndpoint(gMessageLayer);
    ClearDebugText();
    other_ = std::make_unique<OtherCopy>();
    Other = other_.get();
    gMessageLayer.Link = &Other->AtoB;
    StartApp();
    Drive().Call([] { PlayMode = ModeInteractive; });
  }
  // The program is taken down first, while the link it may still use exists. Link is then cleared
  // because gMessageLayer lives on after other_ is destroyed with the fixture.
  void TearDown() override {
    AppFixture::TearDown();
    gMessageLayer.Link = nullptr;
    Other = nullptr;
  }
  // Counts frames, not messages: one message resent four times gives 5.
  int SentFrames() { return Drive().Get([] { return Other->AtoB.Sent; }); }
  void StartSendAndWait(const char* data);
  std::unique_ptr<OtherCopy> other_;
};

// Done turns true when a waiting call returns, and Result keeps what it returned. They are globals
// because Drive().Call comes back to the test while the call inside it may still be waiting.
bool Done = false, Result = false;

// Only the pointer is captured, so data must hold 4 bytes and stay valid until the wait ends.
// String literals do both.
void LiveWait::StartSendAndWait(const char* data) {
  Done = false;
  Result = false;
  Drive().Call([data] {
    Result = SendMsgAndWait(12, 4, data);
    Done = true;
  });
}

TEST_F(LiveWait, ResendsAtTwoFourSixEightAndAsksAtTen) {
  mgtest::Boxes.Answers = {IDNO};
  const auto start = Drive().Now();
  Done = false;
  Drive().Call([] {
    Result = SendMsgAndWait(12, 4, "abcd");
    Done = true;
  });
  EXPECT_FALSE(Done) << "waiting";
  EXPECT_EQ(SentFrames(), 1);
  std::vector<std::uint64_t> resends;
  // The first frame went out with the call itself, so the count starts at 1 and only resends are
  // recorded.
  int seen = 1;
  // The 12000 ms bound ends the loop if the question never comes. A frame sent within a 100 ms
  // step is logged with the time at the step's end.
  while (!Drive().Finished() && Drive().Now() - start < 12000) {
    Drive().Advance(100);
    if (Drive().Finished()) break;
    const int n = SentFrames();
    if (n != seen) resends.push_back(Drive().Now() - start);
    seen = n;
  }
  EXPECT_EQ(resends, (std::vector<std::uint64_t>{2000, 4000, 6000, 8000}));
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 1) << "No ends the game";
  ASSERT_EQ(mgtest::Boxes.Texts.size(), 1u);
  EXPECT_EQ(mgtest::Boxes.Texts[0], "Com Error: Communications failure\nRetry?");
  const std::string& dump = DebugText();
  // In the dump 0c is message type 12, 04 is the length and 61 to 64 are the letters "abcd".
  EXPECT_NE(dump.find(">>> Problem sending msg:\r\n0c 00 00 00 04 00 00 00 61 62 63 64 \r\n"), std::string::npos)
      << dump;
  // A resend is not counted as a new message: OG stays 1 beside Resends=4, although five frames
  // left.
  EXPECT_NE(dump.find("ComStats: IC=0 OG=1 DP=0 Dup=0 Avail=0\r\nSusp=0 NoMsgH=0 Resends=4"), std::string::npos)
      << dump;
}

TEST_F(LiveWait, RetryWaitsTenSecondsMore) {
  // The answers are used in order: Yes to the first question starts another wait, No to the second
  // ends the program.
  mgtest::Boxes.Answers = {IDYES, IDNO};
  StartSendAndWait("abcd");
  Drive().Advance(10000);
  EXPECT_EQ(mgtest::Boxes.Texts.size(), 1u);
  EXPECT_FALSE(Drive().Finished());
  Drive().Advance(10000);
  // 1 + 4 + 4 = 9: the Yes starts a new wait but sends no frame of its own.
  EXPECT_EQ(SentFrames(), 9) << "four resends in each wait";
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 1);
}

// The player closes the program while a message waits for its answer: the program ends, and no
// "Communications failure" is asked about (a Yes there would only start the wait again).
TEST_F(LiveWait, AQuitRequestEndsTheWaitWithoutTheFailureBox) {
  mgtest::Boxes.Answers = {IDYES, IDYES, IDYES};
  StartSendAndWait("abcd");
  Drive().Advance(500);
  EXPECT_FALSE(Done);
  Drive().Quit(3);
  ASSERT_TRUE(Drive().Finished());
  // The waiting call must really return, with false, rather than be left hanging when the program
  // ends.
  EXPECT_TRUE(Done);
  EXPECT_FALSE(Result);
  for (const std::string& t : mgtest::Boxes.Texts) EXPECT_EQ(t.find("Communications failure"), std::string::npos) << t;
}

TEST_F(LiveWait, EndsTheMomentTheAnswerComes) {
  StartSendAndWait("abcd");
  // 700 ms lies before the first resend at 2000, so the answer delivered below belongs to the
  // first frame.
  Drive().Advance(700);
  const auto before = Drive().Now();
  Drive().Call([] { Other->Deliver(); });
  EXPECT_TRUE(Done);
  EXPECT_TRUE(Result);
  EXPECT_EQ(Drive().Now(), before) << "not at the next tick";
  EXPECT_EQ(Other->Taken, (std::vector<std::string>{"abcd"}));
  EXPECT_TRUE(mgtest::Boxes.Texts.empty());
}

TEST_F(LiveWait, RefusedMessageGoesOutAgainAtOnceAndAtTheNextTick) {
  Drive().Call([] {
    // With window 0 the other copy has no receiver and refuses the message. SendMsg still returns
    // true, since it does not wait for the answer.
    Other->B.MsgHandlerWindow = 0;  // the other copy is between two phases
    Result = SendMsg(12, 4, "abcd");
  });
  EXPECT_TRUE(Result);
  Drive().Call([] { Other->Deliver(); });  // refused; the refusal starts the wait, which resends
  EXPECT_EQ(SentFrames(), 2);
  // The refusal opened a wait although the message was sent with SendMsg, which had already
  // returned.
  EXPECT_EQ(Drive().Get([] { return gMessageLayer.AckWaitDepth; }), 1);
  Drive().Call([] { Other->Deliver(); });  // refused again: the wait's next tick carries it
  EXPECT_EQ(SentFrames(), 2);
  // A non-zero number is enough to give B a receiver; no window 8 has to exist.
  Drive().Call([] { Other->B.MsgHandlerWindow = 8; });
  // The 100 ms tick is split in two to show its edge: still two frames after 50 ms, the third
  // after 100.
  Drive().Advance(50);
  EXPECT_EQ(SentFrames(), 2);
  Drive().Advance(50);
  EXPECT_EQ(SentFrames(), 3) << "a tick after the refusal, not a round later";
  Drive().Call([] { Other->Deliver(); });
  EXPECT_EQ(Drive().Get([] { return gMessageLayer.AckWaitDepth; }), 0);
  EXPECT_EQ(Other->Taken, (std::vector<std::string>{"abcd"}));
  EXPECT_EQ(Other->B.ComStats[StatNoMsgH].load(), 2u);
}

TEST_F(LiveWait, SendInsideTheWaitGoesOutAfterTheMessageInFlight) {
  // Static, so that a lambda without captures can write them even after Drive().Call has come back
  // to the test.
  static bool done2 = false, result2 = false;
  StartSendAndWait("1111");
  Drive().Call([] {  // the other copy's message arrives during the wait, and its handler sends
    result2 = SendMsgAndWait(12, 4, "2222");
    done2 = true;
  });
  EXPECT_EQ(SentFrames(), 1) << "the second waits for the first's answer";
  // This brings the first message's answer, which lets the second frame out. That frame is still
  // under way when the call is over, so a further Deliver has to carry it.
  Drive().Call([] { Other->Deliver(); });
  EXPECT_EQ(SentFrames(), 2);
  EXPECT_FALSE(done2) << "waits for its own answer";
  Drive().Call([] { Other->Deliver(); });
  EXPECT_TRUE(done2);
  EXPECT_TRUE(result2);
  EXPECT_TRUE(Done);
  EXPECT_TRUE(Result);
  EXPECT_EQ(Other->Taken, (std::vector<std::string>{"1111", "2222"}));
  // The text is streamed only when the expectation fails, so element 0 is not read from an empty
  // list.
  EXPECT_TRUE(mgtest::Boxes.Texts.empty()) << mgtest::Boxes.Texts[0];
}

TEST_F(LiveWait, OpponentWhoLeavesEndsTheWaitAndMayEndTheGame) {
  mgtest::Boxes.Answers = {IDNO};
  StartSendAndWait("abcd");
  Drive().Call([] { Other->AtoB.Present = false; });
  // The wait looks for the opponent at its tick, so 100 ms is enough; no resend round has to pass.
  Drive().Advance(100);
  EXPECT_TRUE(Done);
  EXPECT_FALSE(Result);
  ASSERT_EQ(mgtest::Boxes.Texts.size(), 1u);
  EXPECT_EQ(mgtest::Boxes.Texts[0], "Remote Game: Your opponent has left the game.\nQuit the game?");
  EXPECT_FALSE(Drive().Finished()) << "No goes on";
  EXPECT_FALSE(Drive().Get([] { return SendMsg(12, 4, "efgh"); })) << "no one to send to";
  EXPECT_EQ(mgtest::Boxes.Texts.size(), 1u) << "and that shows nothing";
}

TEST_F(LiveWait, MessageOutOfTurnEndsTheGameWithABox) {
  Drive().Call([] {
    // A receiver is in place, so what is wrong with the frame is its number: 5, where a freshly
    // reset endpoint expects 0.
    gMessageLayer.MsgHandlerWindow = MainWn->HWindow;
    const std::string f = MakeGameMsgFrame(12, 5, "abcd");
    ReceiveFrame(gMessageLayer, reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
  });
  // The condition is never true, so the run goes on until the program finishes or the limit of 10
  // is used up.
  Drive().RunUntil([] { return false; }, 10);
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 1);
  ASSERT_EQ(mgtest::Boxes.Texts.size(), 1u);
  // The first 60 characters end just after "0 was "; the wording that follows is left open.
  EXPECT_EQ(mgtest::Boxes.Texts[0].substr(0, 60), "Com Error: The other copy sent message number 5 where 0 was ");
}

TEST_F(LiveWait, DroppedFrameIsReportedToTheDebugText) {
  Drive().Call([] {
    // Cut to 10 bytes, the frame no longer holds all 4 data bytes that its header announces.
    const std::string f = MakeGameMsgFrame(12, 0, "abcd").substr(0, 10);
    ReceiveFrame(gMessageLayer, reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
  });
  Drive().Settle();
  EXPECT_NE(DebugText().find("Dropped a game message of 10 bytes that says it holds 4"), std::string::npos)
      << DebugText();
  // Both links stay empty: neither an acknowledgement nor a refusal went back for the dropped
  // frame.
  EXPECT_TRUE(Drive().Get([] { return Other->BtoA.InTransit.empty() && Other->AtoB.InTransit.empty(); }))
      << "not answered";
}

TEST_F(LiveWait, BadMessageAsksWhetherToQuit) {
  // No has to come first, because Yes ends the program and nothing could run after it.
  for (const int answer : {IDNO, IDYES}) {
    mgtest::Boxes.Answers = {answer};
    Drive().Call([] {
      PutSlotMsg(12, 41, std::string(41, 'x').data());
      RejectMsg("TMVPhase", 12, 41);
    });
    ASSERT_FALSE(mgtest::Boxes.Texts.empty());
    EXPECT_EQ(mgtest::Boxes.Texts.back(),
              "Com Error: Message 12 from the other copy is not valid (TMVPhase, 41 bytes).\nQuit the game?");
    if (answer == IDNO) {
      // The rejected message has to leave the slot, or the next one would find it full.
      EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); })) << "the bad one gone";
      EXPECT_FALSE(Drive().Finished());
    } else {
      Drive().RunUntil([] { return false; }, 10);
      ASSERT_TRUE(Drive().Finished());
      EXPECT_EQ(Drive().ExitCode(), 1);
    }
  }
}

TEST_F(LiveWait, JoinWaitEndsWhenTheOpponentIsThereOrOnCancel) {
  Drive().Call([] { Other->AtoB.Present = true; });
  EXPECT_TRUE(Drive().Get([] { return WaitForPlayerToJoin(MainWn); })) << "there already";
  // With the opponent present the call returns at once and opens no box.
  EXPECT_EQ(platform::FindBox(Drive(), "Remote Game"), 0u);

  Drive().Call([] { Other->AtoB.Present = false; });
  Done = false;
  Drive().Call([] {
    Result = WaitForPlayerToJoin(MainWn);
    Done = true;
  });
  const HWND box = platform::FindBox(Drive(), "Remote Game");
  ASSERT_NE(box, 0u);
  EXPECT_EQ(platform::BoxText(Drive(), box), "Waiting for opponent to join");
  Drive().RunUntilIdle(1000);
  SaveScreen("comms", "waiting-for-opponent", box);
  Drive().Call([] { Other->AtoB.Present = true; });
  // Nobody presses a button here: the wait itself notices the opponent within 250 ms and returns
  // true.
  Drive().Advance(250);
  EXPECT_TRUE(Done);
  EXPECT_TRUE(Result);

  Drive().Call([] { Other->AtoB.Present = false; });
  // Result is still true from the round before, so the false checked below can only come from this
  // call.
  Done = false;
  Drive().Call([] {
    Result = WaitForPlayerToJoin(MainWn);
    Done = true;
  });
  ASSERT_TRUE(platform::PressButton(Drive(), platform::FindBox(Drive(), "Remote Game"), "Cancel"));
  EXPECT_TRUE(Done);
  EXPECT_FALSE(Result);
}

// A phase window as the slot sees it: it takes each message it is told of.
class TTaker : public TWindow {
 public:
  explicit TTaker(TWindow* parent) : TWindow(parent) { Attr.Style = WS_CHILD; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg != WM_GAMEMSG) return TWindow::WindowProc(msg, wParam, lParam);
    std::uint8_t buf[8];
    std::uint16_t len = 0;
    // A take that fails adds nothing, so Got lists only messages really taken. The 8 bytes of buf
    // are enough for the 4-byte messages sent here.
    if (GetMsg(nullptr, &len, buf, sizeof buf)) Got.emplace_back(buf, buf + len);
    return 0;
  }
  std::vector<std::string> Got;
};

TEST_F(LiveWait, MessageWhoseWindowWentIsGivenToTheNextOne) {
  // Static, because three separate lambdas without captures create, read and destroy the same
  // window.
  static TTaker* second = nullptr;
  Drive().Call([] {
    auto* first = new TTaker(MainWn);
    first->Create();
    SetMsgHandlerWindow(first->HWindow);
    const std::string f = MakeGameMsgFrame(12, 0, "abcd");
    ReceiveFrame(gMessageLayer, reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
    // The phase ends before its WM_GAMEMSG is dispatched: the post goes with the window.
    SetMsgHandlerWindow(0);
    first->Destroy();
    platform::DeleteWindowObject(first);
  });
  EXPECT_TRUE(Drive().Get([] { return MsgInSlot(); })) << "acknowledged and waiting";
  Drive().Call([] {
    second = new TTaker(MainWn);
    second->Create();
    // Naming a new receiver while the slot is full announces the waiting message to it; no second
    // frame arrives in this test.
    SetMsgHandlerWindow(second->HWindow);
  });
  EXPECT_EQ(Drive().Get([] { return second->Got; }), (std::vector<std::string>{"abcd"}));
  EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); }));
  Drive().Call([] {
    // The receiver is cleared before its window is destroyed, so no message is announced to a
    // window that is gone.
    SetMsgHandlerWindow(0);
    second->Destroy();
    platform::DeleteWindowObject(second);
  });
}

TEST(ComReports, StatsAndHexDumpAsTheDebugWindowShowsThem) {
  TMsgEndpoint ep;
  // Each counter gets a value of its own, from 1 to 14, so two counters printed in each other's
  // place would show.
  for (int s = 0; s < ComStatCount; ++s) ep.ComStats[s] = static_cast<std::uint32_t>(s + 1);
  ep.MsgAvail = 1;
  ep.SuspendFlag = 1;
  ep.MsgHandlerWindow = 12;
  EXPECT_EQ(FormatComStats(ep),
            "ComStats: IC=1 OG=2 DP=3 Dup=4 Avail=5\r\nSusp=6 NoMsgH=7 Resends=8 AckTx=9 AckRx=10\r\n"
            "NakTx=11 NakRx=12 OOSeq=13 RecDM=14\r\nMsgAvail=1 SusF=1 MsgH=12\r\n");
  ClearDebugText();
  std::uint8_t bytes[20];
  // 15 * 13 = 195 (c3) ends the first row of sixteen and 16 * 13 = 208 (d0) starts the second. The
  // last value, 247, still fits a byte.
  for (int i = 0; i < 20; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13);
  DebugHexDump(bytes, 20);
  EXPECT_EQ(DebugText(),
            "00 0d 1a 27 34 41 4e 5b 68 75 82 8f 9c a9 b6 c3 \r\n"
            "d0 dd ea f7 \r\n");
}

}  // namespace
