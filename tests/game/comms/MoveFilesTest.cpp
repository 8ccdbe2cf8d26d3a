// PBEM move files in the running program: the writer through its temporary file, the reader that
// checks a whole file before the replay, the replay one record per tick into the slot, and their
// boxes. Files are built in the test's folder.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "comms/ChatDialog.h"
#include "comms/GameMessages.h"
#include "comms/MessageLayer.h"
#include "comms/MoveFileFormat.h"
#include "comms/MoveFiles.h"
#include "display/AppMessages.h"
#include "display/MainWindow.h"
#include "model/GameHost.h"
#include "model/ModelState.h"
#include "platform/win/Styles.h"
#include "tests/game/display/support/AppFixture.h"
#include "tests/support/TestFiles.h"

namespace {

using mgtest::Boxes;

// The phase window as the replay sees it: it takes each message it is told of.
class TTaker : public TWindow {
 public:
  // The window is a child of the main window; SetUp makes it the receiver of game messages.
  explicit TTaker(TWindow* parent) : TWindow(parent) { Attr.Style = WS_CHILD; }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // With Taking off, the message is left in the slot, which is how a test keeps the slot full.
    if (msg == WM_GAMEMSG && Taking) {
      std::uint8_t buf[MaxGameMsgSize];
      std::uint16_t type = 0, len = 0;
      // Type and data are joined as "20:abcd", so one comparison covers both. The buffer has the
      // largest message size because the set-up record is 240 bytes long.
      if (GetMsg(&type, &len, buf, sizeof buf)) Got.push_back(std::to_string(type) + ":" + std::string(buf, buf + len));
      return 0;
    }
    return TWindow::WindowProc(msg, wParam, lParam);
  }
  bool Taking = true;
  std::vector<std::string> Got;
};
// Global, so that lambdas without captures can reach the window. It is valid from the end of SetUp
// until TearDown clears it.
TTaker* Taker = nullptr;

// One program plays both copies: it writes a move file and then reads the same file back.
class MoveFiles : public mgtest::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    ClearDebugText();
    // The move file state is global, so a file or an error left by an earlier test has to be wiped
    // before the program starts.
    gMoveFiles = {};
    ResetEndpoint(gMessageLayer);
    StartApp();
    Drive().Call([] {
      // These values make the name KQZ07104.mov: id KQZ, turn 07, side 1, kind 04. Sides and steps
      // are equal for writing and reading, so the reader looks for exactly the file the writer
      // made.
      PlayMode = ModePBEM;
      std::snprintf(GameId, sizeof GameId, "KQZ");
      TurnNumber = 7;
      LocalSide = 1;
      OtherSide = 1;  // the writer names the reader's side
      SendMoveFileStep = 4;
      RecvMoveFileStep = 4;
      Taker = new TTaker(MainWn);
      Taker->Create();
      // The replay needs a receiver: without one it hands out no record.
      SetMsgHandlerWindow(Taker->HWindow);
    });
  }
  void TearDown() override {
    // A program that has already finished takes no more calls. Otherwise the file is closed and
    // the receiver cleared while the windows still exist.
    if (!Drive().Finished())
      Drive().Call([] {
        CloseReceiveMoveFile();
        SetMsgHandlerWindow(0);
      });
    AppFixture::TearDown();
    Taker = nullptr;
  }
  // Gives a copy taken inside the program, so a test can compare it while the replay goes on.
  std::vector<std::string> Got() { return Drive().Get([] { return Taker->Got; }); }
};

// All 240 bytes differ, and the one at 51 is zero (51 * 5 + 1 = 256), so a copy that stopped at a
// zero byte would be noticed.
const std::string SetupData = [] {
  std::string s(240, '\0');
  for (int i = 0; i < 240; ++i) s[i] = static_cast<char>(i * 5 + 1);
  return s;
}();

// What a move writes: a battle, its dice (one byte), a chat line, a set-up.
void WriteSampleMove() {
  // In PBEM play the send calls append records to the open file, so this has to come first. A
  // failed ASSERT here leaves only this helper, not the test that called it.
  ASSERT_TRUE(CreateSendMoveFile());
  ASSERT_TRUE(SendMsg(30, 16, std::string(16, 'B').data()));
  ASSERT_TRUE(SendMsg(35, 1, "\x05"));
  // The 19 is the text's length without its closing zero.
  ASSERT_TRUE(WriteMoveRecord(MsgChat, 19, "Your move, comrade."));
  // No other copy is there to answer, so the waiting send must return true once the record is
  // written.
  ASSERT_TRUE(SendMsgAndWait(22, 240, SetupData.data()));
  // True completes the move: the temporary file takes the final name.
  ASSERT_TRUE(CloseSendMoveFile(true));
}

TEST_F(MoveFiles, WrittenMoveReplaysRecordByRecordInBothFormats) {
  // Both formats run in the same program, so what the first round collected is cleared before the
  // second.
  for (const std::uint8_t format : {MoveFileBinary, MoveFileHex}) {
    Drive().Call([format] {
      MoveFileFormat = format;
      Taker->Got.clear();
      ClearDebugText();
      WriteSampleMove();
    });
    EXPECT_TRUE(mgtest::Exists("KQZ07104.mov"));
    EXPECT_FALSE(mgtest::Exists("KQZ07104.mov.tmp"));
    EXPECT_EQ(static_cast<std::uint8_t>(mgtest::ReadFile("KQZ07104.mov")[0]), format);
    // With null instead of a path, the name comes from the game, turn, side and step set in SetUp.
    ASSERT_TRUE(Drive().Get([] { return OpenReceiveMoveFile(nullptr); })) << Boxes.Texts.back();
    EXPECT_TRUE(Got().empty()) << "nothing before the first tick";
    // At the starting speed one tick is 2500 ms, and one tick hands out one record.
    Drive().Advance(2500);
    EXPECT_EQ(Got(), (std::vector<std::string>{"30:" + std::string(16, 'B')}));
    // The combat replay reads the dice record straight from the file: type, length, data.
    std::uint8_t dice[3] = {};
    // The direct read moves the replay on, so the next tick finds the chat record instead of the
    // dice. The count is in fields, so 3 serves for hex too, where they take six characters.
    EXPECT_TRUE(Drive().Get([&dice] { return ReadMoveFileBytes(dice, sizeof dice, 3); }));
    EXPECT_EQ(dice[0], 35);
    EXPECT_EQ(dice[1], 1);
    EXPECT_EQ(dice[2], 5);
    Drive().Advance(2500);
    EXPECT_NE(Drive().Get([] { return ChatDialog ? ChatDialog->HistoryText() : std::string(); }).find("Your move, comrade.\r\n"),
              std::string::npos)
        << "chat goes to the chat window";
    EXPECT_EQ(Got().size(), 1u) << "and leaves the slot empty";
    Drive().Advance(2500);
    EXPECT_EQ(Got().back(), "22:" + SetupData);
    // The last record is out but the file is still open; the end mark is met only at the next
    // tick.
    EXPECT_TRUE(Drive().Get([] { return gMoveFiles.ReceiveOpen != 0; }));
    Drive().Advance(2500);
    EXPECT_FALSE(Drive().Get([] { return gMoveFiles.ReceiveOpen != 0; })) << "closed at the end mark";
    EXPECT_EQ(Drive().Get([] { return gMoveFiles.ReplayTimerId; }), 0);
    EXPECT_TRUE(Boxes.Texts.empty()) << Boxes.Texts[0];
    Drive().Call([] { ResumeReplay(); });
  }
}

TEST_F(MoveFiles, ReplayWaitsWhileTheSlotIsFullHeldOrSuspended) {
  Drive().Call([] {
    MoveFileFormat = MoveFileBinary;
    ASSERT_TRUE(CreateSendMoveFile());
    // Three records, "aaaa", "bbbb" and "cccc", one for each step below that is expected to read.
    for (char c : std::string("abc")) SendMsg(20, 4, std::string(4, c).data());
    ASSERT_TRUE(CloseSendMoveFile(true));
    ASSERT_TRUE(OpenReceiveMoveFile(nullptr));
    // The first record must stay in the slot, so that the second step finds it full.
    Taker->Taking = false;
  });
  // set changes the program's state before the step's tick, and reads tells whether that tick may
  // take a record.
  struct Step {
    const char* what;
    void (*set)();
    bool reads;
  };
  // Each step builds on the state left by the one before. "taken again" empties the slot and its
  // own record is taken at once, so the next three steps meet an empty slot: the stop, the suspend
  // flag and the missing receiver each hold the replay alone.
  const Step steps[] = {
      {"free", [] {}, true},
      {"slot full", [] {}, false},
      {"taken again", [] { Taker->Taking = true; GetMsg(nullptr, nullptr, nullptr, 0); }, true},
      {"held", [] { StopReplay(0); }, false},
      {"suspended", [] { ResumeReplay(); SuspendFlag = 1; }, false},
      {"no receiver", [] { SuspendFlag = 0; SetMsgHandlerWindow(0); }, false},
      {"receiver back", [] { SetMsgHandlerWindow(Taker->HWindow); }, true},
  };
  int read = 0;
  for (const Step& s : steps) {
    Drive().Call(s.set);
    const bool can = Drive().Get([] { return CanReplayNext(); });
    // CanReplayNext and the tick are checked separately, as the tick has to obey the same rule.
    EXPECT_EQ(can, s.reads) << s.what;
    Drive().Advance(2500);
    const int now = Drive().Get([] { return ReplayedRecordNumber(); });
    EXPECT_EQ(now - read, s.reads ? 1 : 0) << s.what;
    read = now;
    // Taking is switched off again after each tick, so a step that wants its message taken has to
    // say so.
    Drive().Call([] { Taker->Taking = false; });
  }
  EXPECT_FALSE(Drive().Get([] {
    PlayMode = ModeInteractive;
    return CanReplayNext();
  })) << "only in PBEM";
}

struct BadFile {
  const char* what;
  std::string bytes;  // written as KQZ07104.mov; empty: no file
  std::string box;
};

// Makes a valid file with the single record "abcd" of type 20, 27 bytes long: 10 of start, 6 of
// record, 11 of end. change alters the header before anything is encoded, so the checksum still
// fits; null leaves the header valid.
std::string MakeFile(void (*change)(TMoveFileHeader&), std::string tail = "") {
  TMoveFileHeader h;
  h.GameId[0] = 'K';
  h.GameId[1] = 'Q';
  h.GameId[2] = 'Z';
  h.Side = 1;
  h.Turn = 7;
  h.Kind = 4;
  h.ChecksumSlot = 2;
  if (change) change(h);
  std::uint8_t sum = 0;
  std::string f = EncodeMoveFileStart(MoveFileBinary, h) + EncodeMoveRecord(MoveFileBinary, 20, 4,
                                                                              reinterpret_cast<const std::uint8_t*>("abcd"), &sum);
  const std::uint8_t random[MoveTrailerFields] = {};
  f += EncodeMoveFileEnd(MoveFileBinary, random, h.ChecksumSlot, sum);
  return tail.empty() ? f : f.substr(0, f.size() - 1) + tail;
}

// MoveFiles is already a test class, so only the parameter interface is added; TestWithParam would
// bring in a second test base.
class BadMoveFiles : public MoveFiles, public testing::WithParamInterface<BadFile> {};

TEST_P(BadMoveFiles, ShowTheirBoxAndReplayNothing) {
  const BadFile& c = GetParam();
  if (!c.bytes.empty()) mgtest::WriteFile("KQZ07104.mov", c.bytes);
  EXPECT_FALSE(Drive().Get([] { return OpenReceiveMoveFile(nullptr); }));
  ASSERT_EQ(Boxes.Texts.size(), 1u);
  EXPECT_EQ(Boxes.Texts[0], c.box);
  EXPECT_FALSE(Drive().Get([] { return gMoveFiles.ReceiveOpen != 0; }));
  // Four ticks' time, so a replay that had started in spite of the box would show.
  Drive().Advance(10000);
  EXPECT_TRUE(Got().empty());
  EXPECT_FALSE(Drive().Get([] { return MsgInSlot(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadMoveFiles,
    testing::Values(
        BadFile{"Missing", "", "Open File: Could not find move file, 'KQZ07104.mov'"},
        BadFile{"OtherType", "2" + MakeFile(nullptr).substr(1), "KQZ07104.mov: Error in move file type"},
        BadFile{"OtherGame", MakeFile([](TMoveFileHeader& h) { h.GameId[0] = 'A'; }),
                "KQZ07104.mov: Move file contents invalid (3)"},
        BadFile{"OtherKind", MakeFile([](TMoveFileHeader& h) { h.Kind = 3; }),
                "KQZ07104.mov: Move file contents invalid (6)"},
        BadFile{"ShortTrailer", MakeFile(nullptr).substr(0, MakeFile(nullptr).size() - 1),
                "KQZ07104.mov: Move file corrupted"},
        BadFile{"BadSum", [] {
                  std::string f = MakeFile(nullptr);
                  // Position 12 is the first data byte. 'A' (65) for 'a' (97) makes the data sum
                  // 32 less than the trailer says.
                  f[1 + 9 + 2] = 'A';
                  return f;
                }(), "KQZ07104.mov: Move file : Bad CheckSum"}),
    [](const testing::TestParamInfo<BadFile>& i) { return std::string(i.param.what); });

TEST_F(MoveFiles, PickedPathIsTheFileRead) {
  mgtest::WriteFile("mail/KQZ07104.mov", MakeFile(nullptr));
  // This test writes the file only under mail/, so the given path must be used as it is, not the
  // name made from the game.
  EXPECT_TRUE(Drive().Get([] { return OpenReceiveMoveFile("mail/KQZ07104.mov"); }));
  Drive().Advance(2500);
  EXPECT_EQ(Got(), (std::vector<std::string>{"20:abcd"}));
}

TEST_F(MoveFiles, FailedWriteSticksAndKeepsTheLastGoodFile) {
  mgtest::WriteFile("KQZ07104.mov", "the last good move");
  // Writing past the limit raises this signal, which by default ends the process. When it is
  // ignored, the write just fails and the program can report it.
  std::signal(SIGXFSZ, SIG_IGN);
  Drive().Call([] {
    MoveFileFormat = MoveFileHex;
    ASSERT_TRUE(CreateSendMoveFile());
    // Set after the file is created. Only the soft limit is lowered, so it can be raised again
    // below. 19 + 3 * 12 = 55 bytes fit; a fourth record would need 67.
    rlimit limit{64, RLIM_INFINITY};  // the disk fills after 64 bytes
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  });
  int ok = 0;
  // The sends after the failed one fail as well, without a further box: a move with a gap must not
  // be completed.
  for (int i = 0; i < 6; ++i) ok += Drive().Get([] { return SendMsg(20, 4, "abcd"); }) ? 1 : 0;
  EXPECT_EQ(ok, 3) << "19 bytes of header, 12 a record: the fourth does not fit";
  EXPECT_EQ(Boxes.Texts, (std::vector<std::string>{"File Write: Error writing move file"})) << "said once";
  EXPECT_FALSE(Drive().Get([] { return CloseSendMoveFile(true); })) << "the move is not complete";
  // The limit holds for the whole process, so it is lifted before other files are written.
  Drive().Call([] {
    rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  // The writer works on the .tmp file, so a failed move leaves the earlier file as it was and
  // removes its own remains.
  EXPECT_EQ(mgtest::ReadFile("KQZ07104.mov"), "the last good move");
  EXPECT_FALSE(mgtest::Exists("KQZ07104.mov.tmp"));
  // The next move starts clean.
  EXPECT_TRUE(Drive().Get([] { return CreateSendMoveFile() && SendMsg(20, 4, "abcd"); }));
}

TEST_F(MoveFiles, FileThatCannotBeMadeOrFinishedSaysSo) {
  // A directory of that name cannot be opened for writing, so creating the temporary file fails.
  std::filesystem::create_directories(mgtest::WorkDir() / "KQZ07104.mov.tmp");  // in the way of the new file
  EXPECT_FALSE(Drive().Get([] { return CreateSendMoveFile(); }));
  EXPECT_EQ(Boxes.Texts, (std::vector<std::string>{"Create File: Could not create move file"}));
  std::filesystem::remove(mgtest::WorkDir() / "KQZ07104.mov.tmp");

  mgtest::WriteFile("KQZ07104.mov", "the last good move");
  std::signal(SIGXFSZ, SIG_IGN);
  Drive().Call([] {
    MoveFileFormat = MoveFileBinary;
    ASSERT_TRUE(CreateSendMoveFile());
    ASSERT_TRUE(SendMsg(20, 4, "abcd"));  // 10 + 6 bytes
    rlimit limit{20, RLIM_INFINITY};      // the end mark and trailer need 11 more
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // 16 + 11 = 27 bytes would pass the limit of 20, so the records are written but the end is
    // not, and closing has to report it.
    EXPECT_FALSE(CloseSendMoveFile(true));
    // Lifted within the same call, before the program goes on to other work.
    limit.rlim_cur = RLIM_INFINITY;
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(Boxes.Texts.back(), "File Close: Error closing move file");
  EXPECT_EQ(mgtest::ReadFile("KQZ07104.mov"), "the last good move");
  EXPECT_FALSE(mgtest::Exists("KQZ07104.mov.tmp"));
}

TEST_F(MoveFiles, RecordOverItsLengthFieldIsRefusedNotCut) {
  mgtest::WriteFile("KQZ07104.mov", "the last good move");
  Drive().Call([] {
    ASSERT_TRUE(CreateSendMoveFile());
    // One more than a one-byte length field can hold; cut to a byte, 256 would become 0.
    const std::string big(256, 'x');
    EXPECT_FALSE(SendMsg(21, 256, big.data()));
    // A message of valid size is refused too: the move already lacks one, so it can no longer be
    // completed.
    EXPECT_FALSE(SendMsg(20, 4, "abcd"));
    EXPECT_FALSE(CloseSendMoveFile(true));
  });
  EXPECT_EQ(Boxes.Texts, (std::vector<std::string>{"File Write: Message 21 of 256 bytes cannot go into a move file"}));
  EXPECT_EQ(mgtest::ReadFile("KQZ07104.mov"), "the last good move");
}

TEST_F(MoveFiles, UnfinishedMoveIsDroppedAtTheEnd) {
  mgtest::WriteFile("KQZ07104.mov", "the last good move");
  Drive().Call([] {
    ASSERT_TRUE(CreateSendMoveFile());
    SendMsg(20, 4, "abcd");
    // False drops the move. That is no failure, so the call returns true although no file is
    // handed over.
    EXPECT_TRUE(CloseSendMoveFile(false));
  });
  EXPECT_EQ(mgtest::ReadFile("KQZ07104.mov"), "the last good move");
  EXPECT_FALSE(mgtest::Exists("KQZ07104.mov.tmp"));
}

TEST_F(MoveFiles, BoxesOfTheWriterAndTheReplay) {
  Drive().Call([] {
    WriteMoveRecord(20, 4, "abcd");
    ReadNextMoveRecord();
    std::uint8_t b[2];
    ReadMoveFileBytes(b, sizeof b, 2);
    // The first stop succeeds silently and the second finds the replay stopped already, so five
    // calls give four boxes.
    StopReplay(0);
    StopReplay(0);
  });
  EXPECT_EQ(Boxes.Texts, (std::vector<std::string>{"WARNING 20: Send move file not open",
                                                    "PBEM Error: Receive move file not open",
                                                    "PBEM Error: Receive move file not open",
                                                    "PBEM Mode: Replay already stopped"}));
}

TEST_F(MoveFiles, DiceReadPastTheFileOrTheBufferFail) {
  mgtest::WriteFile("KQZ07104.mov", MakeFile(nullptr));
  ASSERT_TRUE(Drive().Get([] { return OpenReceiveMoveFile(nullptr); }));
  std::uint8_t b[64] = {};
  EXPECT_FALSE(Drive().Get([&b] { return ReadMoveFileBytes(b, 4, 6); })) << "more than the buffer";
  // After the header only 6 + 11 = 17 bytes are left, fewer than the 40 asked for.
  EXPECT_FALSE(Drive().Get([&b] { return ReadMoveFileBytes(b, sizeof b, 40); })) << "more than the file";
  // Starts at the record's first byte, so neither failed read moved the position. Type and length
  // fill b[0] and b[1], which puts the data at 2 to 5.
  EXPECT_TRUE(Drive().Get([&b] { return ReadMoveFileBytes(b, sizeof b, 6); }));
  EXPECT_EQ(std::string(b + 2, b + 6), "abcd");
}

TEST_F(MoveFiles, ReplaySpeedChangesTheTick) {
  Drive().Call([] {
    ASSERT_TRUE(CreateSendMoveFile());
    for (char c : std::string("ab")) SendMsg(20, 4, std::string(4, c).data());
    ASSERT_TRUE(CloseSendMoveFile(true));
    ASSERT_TRUE(OpenReceiveMoveFile(nullptr));
    // Set after the replay has started: the new interval replaces the running one, and the first
    // record comes after 500 ms, not 2500.
    SetReplayInterval(500);
  });
  Drive().Advance(500);
  EXPECT_EQ(Got().size(), 1u);
  Drive().Advance(500);
  EXPECT_EQ(Got().size(), 2u);
}

TEST_F(MoveFiles, BadMessageStopsTheReplayAndEndsTheRun) {
  Drive().Call([] {
    ASSERT_TRUE(CreateSendMoveFile());
    SendMsg(20, 4, "abcd");
    SendMsg(20, 4, "efgh");
    ASSERT_TRUE(CloseSendMoveFile(true));
    ASSERT_TRUE(OpenReceiveMoveFile(nullptr));
    // Record 1 has to remain in the slot until RejectMsg is called for it, as if a phase had found
    // it bad.
    Taker->Taking = false;
  });
  Drive().Advance(2500);
  // Unlike in live play, the box asks nothing: it names the file and the record, and the program
  // ends with exit code 11 instead of 1.
  Drive().Call([] { RejectMsg("TInitDeplPhase", 20, 4); });
  Drive().RunUntil([] { return false; }, 10);
  ASSERT_TRUE(Drive().Finished());
  EXPECT_EQ(Drive().ExitCode(), 11);
  ASSERT_FALSE(Boxes.Texts.empty());
  EXPECT_EQ(Boxes.Texts.back(),
            "PBEM Mode: Move file 'KQZ07104.mov', record 1: message 20 is not valid (TInitDeplPhase, 4 bytes).");
  EXPECT_TRUE(mgtest::Exists("KQZ07104.mov")) << "the move file stays";
}

}  // namespace
