// The stop-and-wait exchange on two endpoints joined by a fake link: the receiver's decisions, the
// sender's rounds, an answer that comes inside the send, and a lossy link over many messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "comms/MessageLayer.h"
#include "tests/game/comms/support/FakeLink.h"

namespace {

using mgtest::EndpointPair;

// "ack 8", "nak 8" or "" for what the receiver sent back.
std::string Answer(mgtest::FakeLink& link) {
  // Looks at the latest frame on the link. An answer is 8 bytes, with its kind in byte 0 and its
  // number in byte 6. The number is read as unsigned, so 255 does not print as -1.
  if (link.InTransit.empty()) return "";
  const std::string& f = link.InTransit.back();
  if (f.size() != 8) return "frame of " + std::to_string(f.size());
  const char* kind = f[0] == 1 ? "ack " : f[0] == 2 ? "nak " : "? ";
  return kind + std::to_string(static_cast<std::uint8_t>(f[6]));
}

// One row of the receiver's table: the frame, the state it meets, and then the answer, number,
// counter, slot and event expected afterwards.
struct ReceiveCase {
  const char* what;
  std::string frame;
  std::uint8_t recvSeq;
  bool slotFull;
  bool suspended;
  HWND receiver;
  std::string answer;
  std::uint8_t recvSeqAfter;
  ComStat counted;  // ComStatCount: no counter but IC
  std::string slot;     // "old", "new" or "empty"
  std::string event;    // the start of the last event, or ""
};

// A game message of type 12. The default data is the four bytes the tests look for in the slot and
// in the event "gamemsg 42 12 4".
std::string Frame(std::uint8_t seq, std::string data = "abcd") { return MakeGameMsgFrame(12, seq, data); }
// Overwrites the length in bytes 4 and 5, low byte first, without touching the data. 505 becomes
// F9 01.
std::string WithLength(std::string f, std::uint16_t length) {
  f[4] = static_cast<char>(length & 0xFF);
  f[5] = static_cast<char>(length >> 8);
  return f;
}

class Receiver : public testing::TestWithParam<ReceiveCase> {};

// Sets up endpoint B as the row says, hands it one frame, and checks all it may change: answer,
// expected number, counters, slot and event.
TEST_P(Receiver, DecidesEachFrameOnce) {
  const ReceiveCase& c = GetParam();
  EndpointPair p;
  p.B.RecvSeq = c.recvSeq;
  p.B.MsgHandlerWindow = c.receiver;
  p.B.SuspendFlag = c.suspended;
  if (c.slotFull) {
    // The old message has type 99 where the new one has 12, so the type alone tells later whether
    // the slot was overwritten.
    p.B.MsgSlotType = 99;
    p.B.MsgSlotLen = 3;
    p.B.MsgAvail = 1;
    p.B.SlotAnnouncedTo = c.receiver;
  }
  ReceiveFrame(p.B, reinterpret_cast<const std::uint8_t*>(c.frame.data()), c.frame.size());
  EXPECT_EQ(Answer(p.BtoA), c.answer);
  EXPECT_EQ(p.B.RecvSeq.load(), c.recvSeqAfter);
  for (int s = StatDup; s <= StatNoMsgH; ++s)
    EXPECT_EQ(p.B.ComStats[s].load(), s == c.counted ? 1u : 0u) << "counter " << s;
  // MsgAvail is asked first, since the type and length in the slot mean nothing once it is empty.
  const std::string slot = !p.B.MsgAvail ? "empty" : p.B.MsgSlotType == 99 ? "old" : "new";
  EXPECT_EQ(slot, c.slot);
  if (slot == "new") {
    EXPECT_EQ(std::string(reinterpret_cast<char*>(p.B.MsgSlotData), p.B.MsgSlotLen), "abcd");
  }
  EXPECT_EQ(p.EventsB.Last().substr(0, c.event.size()), c.event);
  // An empty expected event matches any text in the prefix comparison above, so silence needs this
  // check of its own.
  if (c.event.empty()) {
    EXPECT_TRUE(p.EventsB.Log.empty()) << p.EventsB.Last();
  }
}

// Any window but 0, which stands for no receiver.
const HWND W = 42;
// An answer carries the frame's number plus one: frame 7 gives "ack 8", and frame 255 wraps to
// "ack 0". A refusal leaves the expected number at 7, so the same frame can be taken later. The
// frame just before the expected one is a repeat whose answer was lost; it is acknowledged again
// but not stored. Other numbers end the exchange without an answer.
INSTANTIATE_TEST_SUITE_P(
    Table, Receiver,
    testing::Values(
        ReceiveCase{"Taken", Frame(7), 7, false, false, W, "ack 8", 8, StatIC, "new", "gamemsg 42 12 4"},
        ReceiveCase{"RepeatOfTheLastIsAnsweredNotTaken", Frame(6), 7, false, false, W, "ack 7", 7, StatDup, "empty",
                    ""},
        ReceiveCase{"OutOfTurnEndsTheExchange", Frame(9), 7, false, false, W, "", 7, StatIC, "empty", "failure "},
        ReceiveCase{"FarBehindEndsTheExchange", Frame(3), 7, false, false, W, "", 7, StatIC, "empty", "failure "},
        ReceiveCase{"SlotFullRefuses", Frame(7), 7, true, false, W, "nak 8", 7, StatAvail, "old", ""},
        ReceiveCase{"SuspendedRefuses", Frame(7), 7, false, true, W, "nak 8", 7, StatSusp, "empty", ""},
        ReceiveCase{"NoReceiverRefuses", Frame(7), 7, false, false, 0, "nak 8", 7, StatNoMsgH, "empty", ""},
        ReceiveCase{"FullSlotCountsBeforeSuspend", Frame(7), 7, true, true, W, "nak 8", 7, StatAvail, "old", ""},
        ReceiveCase{"LengthNotItsSizeIsDroppedAndLeavesTheSlot", WithLength(Frame(7), 5), 7, true, false, W, "", 7,
                    ComStatCount, "old", "report "},
        ReceiveCase{"HeaderAloneIsDropped", Frame(7, ""), 7, true, false, W, "", 7, ComStatCount, "old", "report "},
        ReceiveCase{"OverLongIsDropped", WithLength(Frame(7, std::string(505, 'x')), 505), 7, false, false, W, "", 7,
                    ComStatCount, "empty", "report "},
        ReceiveCase{"NumbersWrap", Frame(255), 255, false, false, W, "ack 0", 0, StatIC, "new", "gamemsg"},
        ReceiveCase{"RepeatAcrossTheWrap", Frame(255), 0, false, false, W, "ack 0", 0, StatDup, "empty", ""}),
    [](const testing::TestParamInfo<ReceiveCase>& i) { return std::string(i.param.what); });

// One row for the sender's side: an answer frame that arrives, whether a message is in flight, and
// what must come of it.
struct AnswerCase {
  const char* what;
  std::string frame;
  bool waiting;
  bool stillWaiting;
  ComStat counted;
  std::string event;
};
class Answers : public testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, OnlyTheAnswerToTheMessageInFlightCounts) {
  const AnswerCase& c = GetParam();
  EndpointPair p;
  // The message in flight waits for answer 5, so in the table below 5 fits and 4 is stale.
  p.A.AwaitSeq = 5;
  p.A.WaitingForAck = c.waiting;
  ReceiveFrame(p.A, reinterpret_cast<const std::uint8_t*>(c.frame.data()), c.frame.size());
  EXPECT_EQ(p.A.WaitingForAck.load() != 0, c.stillWaiting);
  for (int s = StatAckRx; s <= StatOOSeq; ++s)
    if (s != StatNakTx) {
      EXPECT_EQ(p.A.ComStats[s].load(), s == c.counted ? 1u : 0u) << "counter " << s;
    }
  EXPECT_EQ(p.EventsA.Last().substr(0, c.event.size()), c.event);
  // The expected mark hangs on the row's name, so a new name for that row has to be changed here
  // as well.
  EXPECT_EQ(p.A.NakReceived.load(), std::string(c.what) == "RefusalMarksTheMessage" ? 1 : 0);
}

// A refusal leaves the wait open, because the message still has to be delivered. An answer with
// the wrong number, or with nothing in flight, is counted and has no other effect; one extra byte
// makes it a bad frame, which is reported and not counted.
INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    testing::Values(AnswerCase{"AcknowledgementEndsTheWait", MakeAnswerFrame(1, 5), true, false, StatAckRx, "ack"},
                    AnswerCase{"RefusalMarksTheMessage", MakeAnswerFrame(2, 5), true, true, StatNakRx, "nak"},
                    AnswerCase{"StaleNumberIsIgnored", MakeAnswerFrame(1, 4), true, true, StatOOSeq, ""},
                    AnswerCase{"NothingInFlight", MakeAnswerFrame(1, 5), false, false, StatOOSeq, ""},
                    AnswerCase{"WrongSizeIsReported", MakeAnswerFrame(1, 5) + "x", true, true, ComStatCount,
                               "report "}),
    [](const testing::TestParamInfo<AnswerCase>& i) { return std::string(i.param.what); });

TEST(Sender, ResendsEveryTwoSecondsAndGivesUpAtTen) {
  // Deliver is never called in this test, so B sees nothing, no answer comes, and the sent frames
  // pile up in InTransit.
  EndpointPair p;
  ASSERT_EQ(SendOnLink(p.A, 12, 4, "abcd"), SendResult::Sent);
  TAckWait w;
  AckWaitStart(p.A, w);
  std::vector<int> resendsAt;
  int tick = 0;
  AckWaitStep step = AckWaitStep::Waiting;
  // The bound of 1000 ticks keeps the test from running for ever should the wait never end.
  while (step == AckWaitStep::Waiting && tick < 1000) {
    ++tick;
    const int before = p.AtoB.Sent;
    step = AckWaitTick(p.A, w);
    if (p.AtoB.Sent != before) resendsAt.push_back(tick * 100);
  }
  EXPECT_EQ(step, AckWaitStep::Failed);
  // A tick stands for 100 ms, so a round of two seconds is 20 ticks. Five rounds make 100 ticks;
  // the first four end in a resend and the fifth in failure.
  EXPECT_EQ(tick * 100, 10000);
  EXPECT_EQ(resendsAt, (std::vector<int>{2000, 4000, 6000, 8000}));
  EXPECT_EQ(p.A.ComStats[StatResends].load(), 4u);
  EXPECT_EQ(p.A.ComStats[StatOG].load(), 1u) << "resends are not new messages";
  // Every resend is the same frame, with the same number.
  for (const std::string& f : p.AtoB.InTransit) EXPECT_EQ(f, p.AtoB.InTransit.front());
}

TEST(Sender, RefusedMessageGoesOutAgainWhenTheWaitStarts) {
  EndpointPair p;
  p.B.MsgHandlerWindow = 0;  // between two phases
  ASSERT_EQ(SendOnLink(p.A, 12, 4, "abcd"), SendResult::Sent);
  // Carries the message to B, which has no window for it, and the refusal back to A. No wait runs
  // yet, so the refusal is just noted in NakReceived.
  p.Deliver();
  EXPECT_EQ(p.A.NakReceived.load(), 1);
  EXPECT_EQ(p.EventsA.Last(), "nak");
  p.B.MsgHandlerWindow = 7;
  TAckWait w;
  // Starting the wait finds the noted refusal and sends the message again at once, without sitting
  // out a round.
  AckWaitStart(p.A, w);
  EXPECT_EQ(p.A.ComStats[StatResends].load(), 1u);
  p.Deliver();
  EXPECT_EQ(AckWaitTick(p.A, w), AckWaitStep::Acked);
  EXPECT_EQ(p.EventsB.Last(), "gamemsg 7 12 4");
}

// A receiver whose slot is emptied a moment after it refused takes the message at the next tick, not
// a round later, also when its refusal of a resend comes back while the resend is still going out; one
// that keeps refusing still ends the wait at ten seconds.
TEST(Sender, RefusalInsideAWaitIsSentAgainAtTheNextTick) {
  struct Case {
    const char* what;
    bool staysBusy, answerInside;
  };
  for (const Case c : {Case{"busy for a moment", false, false}, Case{"stays busy", true, false},
                       Case{"refusal inside the resend", false, true}}) {
    SCOPED_TRACE(c.what);
    EndpointPair p;
    // With this set, the answer comes back before the send call has returned, so the refusal of a
    // resend must not be wiped out by the sender's own bookkeeping after it.
    p.AtoB.AnswerInside = p.BtoA.AnswerInside = c.answerInside;
    p.B.MsgHandlerWindow = 7;
    p.B.SuspendFlag = 1;
    ASSERT_EQ(SendOnLink(p.A, 12, 4, "abcd"), SendResult::Sent);
    p.Deliver();
    TAckWait w;
    AckWaitStart(p.A, w);  // the refusal sends it again at once: refused again
    p.Deliver();
    ASSERT_EQ(p.A.NakReceived.load(), 1);
    // Emptied after the second refusal: the first resend is used up, and the next has to come from
    // a tick.
    if (!c.staysBusy) p.B.SuspendFlag = 0;
    int tick = 0;
    AckWaitStep step = AckWaitStep::Waiting;
    while (step == AckWaitStep::Waiting && tick < 1000) {
      ++tick;
      step = AckWaitTick(p.A, w);
      // Delivery follows the tick, so a resend at tick 1 is acknowledged after that tick and seen
      // at tick 2. This is why up to two ticks are allowed below.
      p.Deliver();
    }
    if (c.staysBusy) {
      EXPECT_EQ(step, AckWaitStep::Failed);
      // Refusals do not lengthen the wait: it still ends after 100 ticks, although the other side
      // answered all along.
      EXPECT_EQ(tick * 100, 10000);
    } else {
      EXPECT_EQ(step, AckWaitStep::Acked);
      EXPECT_LE(tick, 2) << "resent at the first tick";
      EXPECT_EQ(p.EventsB.Last(), "gamemsg 7 12 4");
    }
  }
}

TEST(Sender, AnswerThatComesInsideTheSendIsNotLost) {
  EndpointPair p;
  p.AtoB.AnswerInside = p.BtoA.AnswerInside = true;
  p.B.MsgHandlerWindow = 7;
  ASSERT_EQ(SendOnLink(p.A, 12, 4, "abcd"), SendResult::Sent);
  // The sender must count itself as waiting before the frame goes out. Otherwise the answer would
  // meet no message in flight and be counted in StatOOSeq, and the wait would then never end.
  EXPECT_EQ(p.A.WaitingForAck.load(), 0) << "acknowledged while going out";
  EXPECT_EQ(p.A.ComStats[StatAckRx].load(), 1u);
  EXPECT_EQ(p.A.ComStats[StatOOSeq].load(), 0u);
  std::uint8_t buf[8];
  // Empties the slot, so that the next message finds room. The null pointers say that type and
  // length are not wanted.
  ASSERT_TRUE(TakeFromSlot(p.B, nullptr, nullptr, buf, sizeof buf));
  EXPECT_EQ(SendOnLink(p.A, 12, 4, "efgh"), SendResult::Sent) << "the next one is not held up";
}

TEST(Sender, FailedSendKeepsItsNumberForTheNext) {
  EndpointPair p;
  p.B.MsgHandlerWindow = 7;
  p.AtoB.SendWorks = false;
  EXPECT_EQ(SendOnLink(p.A, 12, 4, "abcd"), SendResult::NotSent);
  EXPECT_EQ(p.A.WaitingForAck.load(), 0) << "nothing in flight";
  p.AtoB.SendWorks = true;
  ASSERT_EQ(SendOnLink(p.A, 12, 4, "efgh"), SendResult::Sent);
  p.Deliver();
  // B expects number 0. Had the failed send used it up, this message would carry 1, and B would
  // end the exchange instead of acknowledging.
  EXPECT_EQ(p.A.WaitingForAck.load(), 0) << "taken: no number was skipped";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(p.B.MsgSlotData), 4), "efgh");
  EXPECT_TRUE(p.EventsB.Log.size() == 1) << p.EventsB.Last();
}

TEST(Sender, SecondMessageWaitsForTheFirst) {
  EndpointPair p;
  ASSERT_EQ(SendOnLink(p.A, 12, 4, "abcd"), SendResult::Sent);
  // One message at a time may be unanswered. The second is turned down before it reaches the link,
  // so Sent stays at 1.
  EXPECT_EQ(SendOnLink(p.A, 12, 4, "efgh"), SendResult::Busy);
  EXPECT_EQ(p.AtoB.Sent, 1);
}

// A slow lossy line in both directions and a receiver that is sometimes busy: every payload arrives
// once and in order, across the wrap of the numbers.
TEST(Exchange, LossyLinkDeliversEachMessageOnceInOrder) {
  EndpointPair p;
  p.B.MsgHandlerWindow = 7;
  // A fixed seed makes the losses the same in each run, so a failure can be repeated.
  std::uint32_t rng = 12345;
  auto chance = [&](int inN) {
    rng = rng * 1103515245u + 12345u;
    // Uses the upper bits, because the low bits of such a generator repeat after a short period.
    return (rng >> 16) % inN == 0;
  };
  p.AtoB.Lose = [&](const std::string&) { return chance(5); };
  p.BtoA.Lose = [&](const std::string&) { return chance(5); };
  // More than 256 messages, so that the one-byte sequence numbers wrap on the way.
  constexpr int N = 300;
  std::vector<int> got;
  int next = 0, retries = 0;
  TAckWait w;
  // Each pass is one tick: send or wait, deliver, perhaps take. The bound on the ticks ends the
  // test should the exchange get stuck.
  for (int tick = 0; got.size() < N && tick < 200000; ++tick) {
    if (!p.A.WaitingForAck && next < N) {
      const std::uint8_t data[2] = {static_cast<std::uint8_t>(next & 0xFF), static_cast<std::uint8_t>(next >> 8)};
      ASSERT_EQ(SendOnLink(p.A, 40, 2, data), SendResult::Sent);
      ++next;
      AckWaitStart(p.A, w);
    } else if (p.A.WaitingForAck) {
      const AckWaitStep s = AckWaitTick(p.A, w);
      if (s == AckWaitStep::Failed) {  // the player says Retry
        // A failed wait does not drop the message: starting a new wait keeps the same one in
        // flight, so its number and data stay as they were.
        ++retries;
        AckWaitStart(p.A, w);
      }
      ASSERT_NE(s, AckWaitStep::OpponentLeft);
    }
    p.B.SuspendFlag = chance(7);
    p.Deliver();
    // The slot is emptied in about one tick of three, so new messages also meet a full slot and
    // are refused.
    if (p.B.MsgAvail && chance(3)) {
      std::uint8_t buf[2];
      std::uint16_t type = 0, len = 0;
      ASSERT_TRUE(TakeFromSlot(p.B, &type, &len, buf, sizeof buf));
      ASSERT_EQ(type, 40);
      // Puts the two bytes together again, low byte first: message 299 travels as 43 and 1, and 43
      // + 256 is 299.
      got.push_back(buf[0] | buf[1] << 8);
    }
    // B raises a failure for a number out of turn, so losses, repeats and refusals together must
    // never bring the two counts apart.
    for (const std::string& e : p.EventsB.Log) ASSERT_NE(e.substr(0, 7), "failure") << e;
  }
  ASSERT_EQ(got.size(), static_cast<std::size_t>(N));
  for (int i = 0; i < N; ++i) ASSERT_EQ(got[i], i);
  EXPECT_GT(p.B.ComStats[StatDup].load(), 0u) << "lost answers were met";
  EXPECT_GT(p.B.ComStats[StatSusp].load() + p.B.ComStats[StatAvail].load(), 0u) << "refusals were met";
  EXPECT_EQ(p.A.SendSeq.load(), N % 256);
  EXPECT_EQ(p.B.RecvSeq.load(), N % 256);
  (void)retries;
}

TEST(Slot, WindowThatRegistersIsToldOfAMessageLeftByTheOneBefore) {
  EndpointPair p;
  p.B.MsgHandlerWindow = 7;
  const std::string f = Frame(0);
  ReceiveFrame(p.B, reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
  EXPECT_EQ(p.EventsB.Last(), "gamemsg 7 12 4");
  // Window 7 went before it took the message: its WM_GAMEMSG was dropped with it.
  p.B.MsgHandlerWindow = 0;
  p.B.MsgHandlerWindow = 8;
  AnnounceSlot(p.B);
  EXPECT_EQ(p.EventsB.Last(), "gamemsg 8 12 4");
  // The slot remembers which window was told, so a second call for window 8 adds nothing to the
  // log.
  AnnounceSlot(p.B);
  EXPECT_EQ(p.EventsB.Log.size(), 2u) << "told once";
  std::uint8_t buf[4];
  EXPECT_TRUE(TakeFromSlot(p.B, nullptr, nullptr, buf, sizeof buf));
  AnnounceSlot(p.B);
  EXPECT_EQ(p.EventsB.Log.size(), 2u) << "nothing left to tell";
}

TEST(Slot, MessageLongerThanTheBufferFillsOnlyTheBuffer) {
  EndpointPair p;
  p.B.MsgHandlerWindow = 7;
  const std::string f = Frame(0, std::string(42, 'm'));
  ReceiveFrame(p.B, reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
  // Two bytes longer than the size passed below; the last two stay 0 unless something writes past
  // that size.
  std::uint8_t buf[10] = {};
  std::uint16_t len = 0;
  EXPECT_TRUE(TakeFromSlot(p.B, nullptr, &len, buf, 8));
  EXPECT_EQ(len, 42) << "the receiver sees the length and refuses the message";
  EXPECT_EQ(buf[7], 'm');
  EXPECT_EQ(buf[8], 0) << "nothing written past the buffer";
  // The slot is emptied even though the message did not fit, so the rest of it cannot be fetched
  // by a second call.
  EXPECT_EQ(p.B.MsgAvail.load(), 0);
}

struct ChatCase {
  const char* what;
  std::string frame;
  std::string event;
};
class Chat : public testing::TestWithParam<ChatCase> {};
TEST_P(Chat, LineWithItsEndWithinTheFrame) {
  EndpointPair p;
  const std::string& f = GetParam().frame;
  ReceiveFrame(p.B, reinterpret_cast<const std::uint8_t*>(f.data()), f.size());
  // Just the start is compared, so a row can give the beginning of a long line or of a report.
  EXPECT_EQ(p.EventsB.Last().substr(0, GetParam().event.size()), GetParam().event);
  EXPECT_EQ(Answer(p.BtoA), "") << "chat is never answered";
}
// The length is given because a string made from the literal alone would stop at the first zero
// and be empty. "Hello\0" in the table has its 6 for the same reason.
const std::string Zero4("\0\0\0\0", 4);
// A line must carry its closing zero inside the frame, and text and zero together may fill 80
// bytes: 79 characters pass and 80 are dropped. A frame that ends after the four leading bytes has
// no line in it.
INSTANTIATE_TEST_SUITE_P(
    Table, Chat,
    testing::Values(ChatCase{"Shown", Zero4 + std::string("Hello\0", 6), "chat Ivan>\tHello\r\n"},
                    ChatCase{"WithoutItsEndDropped", Zero4 + "Hello", "report "},
                    ChatCase{"Longest", Zero4 + std::string(79, 'x') + std::string(1, '\0'), "chat Ivan>\txxx"},
                    ChatCase{"TooLongDropped", Zero4 + std::string(80, 'x') + std::string(1, '\0'), "report "},
                    ChatCase{"EmptyFrameDropped", Zero4, "report "}),
    [](const testing::TestParamInfo<ChatCase>& i) { return std::string(i.param.what); });

}  // namespace
