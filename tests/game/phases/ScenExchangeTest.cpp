// The scenario exchange and the weather window between two copies: the record and its checks, either
// order of sending and receiving, and the weather roll taken from the other copy.
#include <gtest/gtest.h>

#include <cstring>

#include "display/Layout.h"
#include "display/MainWindow.h"
#include "display/PromptArea.h"
#include "model/ModelState.h"
#include "model/Weather.h"
#include "phases/ScenData.h"
#include "phases/ScenExchange.h"
#include "phases/Sequencer.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/support/RecordingComms.h"
#include "tests/support/RecordingPhaseFactory.h"

namespace {

// Builds the bytes by hand, apart from EncodeScenData, so the tests have an independent layout to
// compare with: six head bytes, the name's length, the name and a closing zero. "Anna" gives a
// length byte of 4 and 12 bytes in all.
std::vector<std::uint8_t> Record(std::uint8_t version, std::uint8_t side, std::uint8_t scen, std::uint8_t month,
                                 std::uint8_t half, std::uint8_t step, const char* name) {
  std::vector<std::uint8_t> r = {version, side, scen, month, half, step, static_cast<std::uint8_t>(std::strlen(name))};
  for (const char* p = name; *p; ++p) r.push_back(static_cast<std::uint8_t>(*p));
  r.push_back(0);
  return r;
}

TEST(ScenData, DecodesOnlyWholeRecords) {
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool ok;
  };
  // The length byte and the 80 letters agree and the closing zero stays last, so only the length
  // of the name can be at fault. The row with 79 letters is the longest accepted here.
  std::vector<std::uint8_t> longName = Record(34, 0, 10, 5, 255, 0, "");
  longName[6] = 80;
  longName.insert(longName.end() - 1, 80, 'x');
  std::vector<std::uint8_t> noNul = Record(34, 0, 10, 5, 255, 0, "Anna");
  noNul.back() = 'x';
  // Without its last byte the record has 11 bytes, while a length byte of 4 calls for 12.
  std::vector<std::uint8_t> shortLen = Record(34, 0, 10, 5, 255, 0, "Anna");
  shortLen.pop_back();
  const Row rows[] = {
      {"Good", Record(34, 1, 10, 5, 255, 0, "Anna"), true},
      {"EmptyName", Record(34, 0, 0, 5, 255, 0, ""), true},
      {"NameOf79", Record(34, 0, 0, 5, 255, 0, std::string(79, 'n').c_str()), true},
      {"NameOf80", longName, false},
      {"NoNulLast", noNul, false},
      {"LengthShort", shortLen, false},
      {"SideTwo", Record(34, 2, 10, 5, 255, 0, "Anna"), false},
      {"HeadOnly", {34, 0, 10, 5, 255, 0}, false},
  };
  for (const Row& r : rows) {
    TScenDataRec rec;
    // DecodeScenData returns null for a good record and a reason otherwise, hence the comparison
    // of "is null" with ok.
    EXPECT_EQ(DecodeScenData(r.bytes.data(), r.bytes.size(), &rec) == nullptr, r.ok) << r.name;
  }
  TScenDataRec rec;
  const auto good = Record(34, 1, 21, 6, 2, 15, "Anna");
  ASSERT_EQ(DecodeScenData(good.data(), good.size(), &rec), nullptr);
  EXPECT_EQ(rec.Side, 1);
  EXPECT_EQ(rec.ScenCode, 21);
  EXPECT_EQ(rec.ResumeStep, 15);
  EXPECT_STREQ(rec.Name, "Anna");
  // Encoded and decoded again, the record is the same.
  const auto again = EncodeScenData(rec);
  // Comparing all the bytes also covers the version, month and half, which have no check of their
  // own above.
  EXPECT_EQ(again, good);
}

// A campaign gives 0 whatever its date. The other two values fit ten for each year after 1940 plus
// one for winter: 1941 summer is 10, 1944 winter is 4 * 10 + 1 = 41.
TEST(ScenData, ScenarioCodes) {
  EXPECT_EQ(ScenCodeOf(true, 1943, SeasonWinter), 0);
  EXPECT_EQ(ScenCodeOf(false, 1941, SeasonSummer), 10);
  EXPECT_EQ(ScenCodeOf(false, 1944, SeasonWinter), 41);
}

class ScenExchange : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    StartApp(false);
    Drive().Call([] {
      gLayout = {};
      PhaseWinW = 180;
      SideTopH = 100;
      PlayMode = ModeInteractive;
      // The side, scenario, date and name set here are what the own record must carry: side 0,
      // code 10, month 5 and "Boris". A record from the other copy agrees when it has side 1 and
      // the same code.
      LocalSide = SideSoviet;
      Campaign = 0;
      SeasonYear = 1941;
      Season = SeasonSummer;
      CurDate = TGameDate{1941, 5, 2};
      std::strcpy(PlayerName, "Boris");
      mgtest::NextStepIsMovement();
    });
  }
  void Open() {
    Drive().Call([] { (new TScenExWn(MainWn))->Create(); });
  }
  // Closed and handed over to the next step.
  bool Closed() { return factory.Made == std::vector<std::string>{"MV"}; }
  mgtest::RecordingComms comms;
  mgtest::RecordingPhaseFactory factory;
};

// The other copy's record, by what it holds: the boxes, the mismatch, the opponent's name.
struct CheckRow {
  // One record from the other copy and its outcome. The texts of several boxes would be joined by
  // "|", and an empty string means that no box came up.
  const char* name;
  std::uint16_t mode;
  std::uint8_t resumed;
  std::uint16_t type;
  std::vector<std::uint8_t> payload;
  const char* boxes;
  int mismatch;
  const char* opponent;
};
// gtest finds this overload by the parameter's type and prints the row's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const CheckRow& r, std::ostream* os) { *os << r.name; }
class ScenExchangeChecks : public ScenExchange, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(ScenExchangeChecks, ChecksTheOtherCopysRecord) {
  // Being static, the row can be used in the lambdas without a capture. It is assigned on a line
  // of its own because a static initializer runs only once and would keep the first row for the
  // later ones.
  static CheckRow row;
  row = GetParam();
  Drive().Call([] {
    PlayMode = row.mode;
    ResumeGame = row.resumed;
    ResumeStep = 15;
  });
  Open();
  Drive().Settle();  // the own record is sent first; a PBEM copy that replays sends none
  if (row.mode == ModePBEM) {
    EXPECT_TRUE(comms.Sent.empty());
  } else {
    ASSERT_EQ(comms.SentTypes(), std::vector<int>{MsgScenData});
    EXPECT_TRUE(comms.Sent[0].Waited);
    // A new game sends 255 for the half and 0 for the step, even though ResumeStep is 15. A
    // resumed one sends the real values, half 2 from CurDate and step 15.
    EXPECT_EQ(comms.Sent[0].Data, Record(34, 0, 10, 5, row.resumed ? 2 : 255, row.resumed ? 15 : 0, "Boris"));
  }
  Drive().Call([] { mgtest::DeliverGameMsg(row.type, row.payload); });
  Drive().Settle();
  // The window closes on a mismatch too. The fault shows in the box and in ScenMismatch, not in a
  // window left open.
  EXPECT_TRUE(Closed());
  std::string boxes;
  for (const std::string& b : mgtest::Boxes.Texts) boxes += (boxes.empty() ? "" : "|") + b;
  EXPECT_EQ(boxes, row.boxes);
  EXPECT_EQ(Drive().Get([] { return int(ScenMismatch); }), row.mismatch);
  // Only the PBEM row expects the name from the record; the interactive rows expect OpponentName
  // to stay empty, even when the records agree.
  EXPECT_EQ(Drive().Get([] { return std::string(OpponentName); }), row.opponent);
}

// Most rows change one thing in the agreeing record: the side, the code, the step or the version.
// ResumedAgainstNew differs in both half (255 against 2) and step (0 against 15), yet only the
// date box is expected, so the date is reported ahead of the step. UnreadableRecord claims 200
// letters and holds one.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScenExchangeChecks,
    ::testing::Values(
        CheckRow{"Agrees", ModeInteractive, 0, 16, Record(34, 1, 10, 5, 255, 0, "Anna"), "", 0, ""},
        CheckRow{"PBEMNewGameTakesTheName", ModePBEM, 0, 16, Record(34, 1, 10, 5, 255, 0, "Anna"), "", 0, "Anna"},
        CheckRow{"BothSidesTheSame", ModeInteractive, 0, 16, Record(34, 0, 10, 5, 255, 0, "Anna"),
                 "MossGrove: Both sides the same!\nGame must be restarted", 1, ""},
        CheckRow{"ScenarioMismatch", ModeInteractive, 0, 16, Record(34, 1, 0, 5, 255, 0, "Anna"),
                 "MossGrove: Scenario mismatch!\nGame must be restarted", 1, ""},
        CheckRow{"ResumedAgainstNew", ModeInteractive, 1, 16, Record(34, 1, 10, 5, 255, 0, "Anna"),
                 "MossGrove: Date mismatch!\nGame must be restarted", 1, ""},
        CheckRow{"ResumedAtAnotherStep", ModeInteractive, 1, 16, Record(34, 1, 10, 5, 2, 16, "Anna"),
                 "MossGrove: Resumed phase mismatch!\nGame must be restarted", 1, ""},
        CheckRow{"OlderVersion", ModeInteractive, 0, 16, Record(33, 1, 10, 5, 255, 0, "Anna"),
                 "Compatibility Check: Your opponent has an incompatible\nversion of the program.", 1, ""},
        CheckRow{"OldRecord", ModeInteractive, 0, 15, {1, 2, 3},
                 "Compatibility Check: Your opponent has an incompatible\nversion of the program.", 1, ""},
        CheckRow{"UnreadableRecord", ModeInteractive, 0, 16, {34, 1, 10, 5, 255, 0, 200, 'A', 0},
                 "Compatibility Check: Your opponent has an incompatible\nversion of the program.", 1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The other record arrives inside the own SendMsgAndWait: the window still closes after both.
TEST_F(ScenExchange, TheOtherRecordMayComeDuringTheOwnSend) {
  // The hook must be set before the window opens, as the send starts from there. It delivers the
  // record and pumps the queue itself, so the window handles the record while its own send has not
  // yet returned.
  comms.DuringWait = [] {
    mgtest::DeliverGameMsg(16, Record(34, 1, 10, 5, 255, 0, "Anna"));
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  };
  Open();
  Drive().Settle();
  EXPECT_TRUE(Closed());
  EXPECT_EQ(Drive().Get([] { return int(ScenMismatch); }), 0);
  EXPECT_TRUE(mgtest::Boxes.Texts.empty());
}

// Received before the own record went: it waits for the send; a second record replaces the first.
TEST_F(ScenExchange, ARecordBeforeTheSendWaitsForIt) {
  Drive().Call([] {
    auto* w = new TScenExWn(MainWn);
    w->Create();
    // Delivered in the same call as Create, so no message is dispatched in between. The record
    // carries the local side, 0, so the window must close after a record that does not match as
    // well.
    mgtest::DeliverGameMsg(16, Record(34, 0, 10, 5, 255, 0, "Same"));
  });
  // Both are queued: the send comes first (posted at set-up), then the record.
  Drive().Settle();
  EXPECT_TRUE(Closed());
  EXPECT_EQ(comms.SentTypes(), std::vector<int>{MsgScenData});
}

// The weather window takes a roll of 2 to 12 in a two-byte message; anything else changes nothing.
struct WeatherRow {
  const char* name;
  std::uint16_t type;
  std::vector<std::uint8_t> payload;
  bool closes;
  const char* call;  // the reject path's record, or ""
  const char* error;
};
void PrintTo(const WeatherRow& r, std::ostream* os) { *os << r.name; }
class WeatherWindow : public ScenExchange, public ::testing::WithParamInterface<WeatherRow> {};

TEST_P(WeatherWindow, TakesTheRoll) {
  static WeatherRow row;
  row = GetParam();
  Drive().Call([] {
    CurDate = TGameDate{1941, 6, 1};
    // Zero lies outside the range of a roll, so a value left at 0 shows that a refused message did
    // not touch it.
    WeatherRoll = 0;
    (new TWeatherWn(MainWn))->Create();
    mgtest::DeliverGameMsg(row.type, row.payload);
  });
  Drive().Settle();
  EXPECT_EQ(Closed(), row.closes);
  EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); })) << "taken out whatever it held";
  // The first payload byte is the roll, so {7, 0} must leave WeatherRoll at 7.
  if (row.closes) EXPECT_EQ(Drive().Get([] { return WeatherRoll; }), row.payload[0]);
  else EXPECT_EQ(Drive().Get([] { return WeatherRoll; }), 0u);
  bool rejected = false;
  for (const std::string& c : comms.Calls) rejected |= c == row.call;
  EXPECT_EQ(rejected, row.call[0] != 0) << row.call;
  EXPECT_EQ(Drive().Get([] { return std::string(ErrText); }), row.error);
}

// The rolls 12 and 13 stand on either side of the upper limit, and 1 lies just below the lower
// one. The reject record ends with the message's type and length, so the four-byte message reads
// "13 4". A message of another type sets the error text, but no reject record is expected for it.
INSTANTIATE_TEST_SUITE_P(
    Rows, WeatherWindow,
    ::testing::Values(WeatherRow{"Roll7", 13, {7, 0}, true, "", ""},
                      WeatherRow{"Roll12", 13, {12, 0}, true, "", ""},
                      WeatherRow{"Roll13", 13, {13, 0}, false, "Reject GetWeather 13 2", "GetWeather : Bad Msg = 13"},
                      WeatherRow{"Roll1", 13, {1, 0}, false, "Reject GetWeather 13 2", "GetWeather : Bad Msg = 13"},
                      WeatherRow{"LongMessage", 13, {7, 0, 9, 9}, false, "Reject GetWeather 13 4", "GetWeather : Bad Msg = 13"},
                      WeatherRow{"OtherType", 27, {0, 0}, false, "", "GetWeather : Bad Msg = 27"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
