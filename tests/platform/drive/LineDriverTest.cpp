// The driver's line protocol: answers, and refusals of malformed lines.

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <vector>

#include "platform/drive/Driver.h"
#include "platform/drive/LineDriver.h"
#include "platform/sys/Clock.h"
#include "platform/win/DialogIds.h"
#include "platform/win/MessageBox.h"
#include "tests/platform/win/TestWindows.h"
#include "tests/support/PlatformFixture.h"

namespace {

class LineDriverTest : public mgtest::PlatformFixture {};

// The program under test in most of these cases: a top window with a child of id 42 and a timer
// that comes due every 100 ms. It runs its message loop until told to quit and returns the quit
// code, which the driver passes on as its own result.
int RunProgram() {
  auto* w = new mgtest::TLogWindow(nullptr, "Drive Me", WS_POPUP | WS_VISIBLE | WS_CAPTION, 10, 20, 200, 100);
  auto* b = new mgtest::TLogWindow(w, "Child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20);
  b->Attr.Id = 42;
  w->Create();
  w->SetTimer(1, 100);
  int code = mgtest::RunMessageLoop();
  w->KillTimer(1);
  platform::DeleteWindowObject(w);
  return code;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

TEST_F(LineDriverTest, AnswersEachLine) {
  // Handles are handed out from 256 upwards in the order the windows are created, so the top
  // window gets the first and its child the next. Another window created earlier in RunProgram
  // would shift both.
  std::string top = "256", child = "257";
  std::istringstream in("find Drive Me\n"
                        "child " + top + " 42\n"
                        "text " + child + "\n"
                        "rect " + top + "\n"
                        "advance 250\n"
                        "clickwin " + child + "\n"
                        "type x\n"
                        "idle\n"
                        "find Nobody\n"
                        "quit 6\n"
                        "never read\n");
  std::ostringstream out;
  int code = platform::RunLineDriver(RunProgram, in, out);
  EXPECT_EQ(code, 6);
  // Ten lines get ten answers, and the line after quit gets none. The rectangle is given as edges,
  // not sizes: 10 + 200 = 210 and 20 + 100 = 120. The advance answers with the clock's new time.
  EXPECT_EQ(Lines(out.str()), (std::vector<std::string>{"ok " + top, "ok " + child, "ok Child",
                                                         "ok 10 20 210 120", "ok 250", "ok", "ok", "ok", "none",
                                                         "ok 6"}));
}

TEST_F(LineDriverTest, MalformedLinesGetAnErrorAndTheProgramGoesOn) {
  std::string longLine(5000, 'a');
  std::istringstream in("bogus\n"
                        "click 1\n"
                        "click 1 2 3\n"
                        "key 300\n"
                        "key 0x41zz\n"
                        "text 99999999999999999999999\n"
                        "text 12345\n"
                        "advance -5\n"
                        "child 256\n" +
                        longLine + "\n"
                        "now\n");
  std::ostringstream out;
  int code = platform::RunLineDriver(RunProgram, in, out);  // the end of the input ends it
  EXPECT_EQ(code, 0);
  std::vector<std::string> lines = Lines(out.str());
  // Each of the eleven lines gets exactly one answer, and the end of the input adds none.
  ASSERT_EQ(lines.size(), 11u);
  // Searching backwards from position 0 can match only at the start, so this asks whether the line
  // begins with "error".
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("error", 0), 0u) << lines[i];
  // The answer to "now" is still 0, so the refused "advance -5" did not move the clock.
  EXPECT_EQ(lines.back(), "ok 0");
}

TEST_F(LineDriverTest, AProgramThatWillNotEndStopsWithAReasonInsteadOfRunningOnFreedState) {
  auto deaf = [] {
    MSG m;
    // GetMessage returns 0 for the quit message, and this loop ignores that.
    for (;;) GetMessage(&m, 0, 0, 0);  // takes the quit request and goes on
    // Never reached, but it gives the lambda the int result that a program must have.
    return 0;
  };
  std::istringstream in("now\n");
  std::ostringstream out;
  // The death happens in a child process, so the stuck program does not stay behind in this one.
  // The end of the input after "now" is what asks it to quit.
  EXPECT_DEATH(platform::RunLineDriver(deaf, in, out), "would not end");
}

// A line of `length` bytes that the input makes as it is read, then "now".
class EndlessLine : public std::streambuf {
 public:
  explicit EndlessLine(std::size_t length) : left_(length) {}
  std::size_t Delivered() const { return delivered_; }

 protected:
  // Called when the reader has used up the current chunk. It hands out 'a' in pieces of up to 4096
  // bytes, then the tail once, then the end of the input, so a line of many megabytes never exists
  // in memory as a whole.
  int_type underflow() override {
    if (left_ > 0) {
      const std::size_t n = std::min(left_, sizeof chunk_);
      std::fill(chunk_, chunk_ + n, 'a');
      left_ -= n;
      Deliver(n);
      return traits_type::to_int_type(chunk_[0]);
    }
    if (!tailDone_) {
      tailDone_ = true;
      std::copy(kTail, kTail + sizeof kTail - 1, chunk_);
      Deliver(sizeof kTail - 1);
      return traits_type::to_int_type(chunk_[0]);
    }
    return traits_type::eof();
  }

 private:
  static constexpr char kTail[] = "\nnow\n";
  void Deliver(std::size_t n) {
    setg(chunk_, chunk_, chunk_ + n);
    // This counts bytes handed over, not bytes consumed, so it can run ahead of the reader by up
    // to one chunk.
    delivered_ += n;
  }
  char chunk_[4096];
  std::size_t left_;
  std::size_t delivered_ = 0;
  bool tailDone_ = false;
};

// Notes how much of the input had been read when the first answer was written.
class FirstAnswerAt : public std::streambuf {
 public:
  explicit FirstAnswerAt(const EndlessLine& in) : in_(in) {}
  std::size_t At() const { return at_; }
  std::string text;

 protected:
  // No put area is ever set, so every character written comes through here. The position must be
  // noted before the first character is stored, since an empty text is what marks the first
  // answer.
  int_type overflow(int_type c) override {
    if (text.empty()) at_ = in_.Delivered();
    if (c != traits_type::eof()) text.push_back(static_cast<char>(c));
    return c;
  }

 private:
  // Held by reference, so the input must outlive this object.
  const EndlessLine& in_;
  std::size_t at_ = 0;
};

// A window that asks a question three seconds after it opens and ends with the answer.
class TAsker : public mgtest::TLogWindow {
 public:
  TAsker() : TLogWindow(nullptr, "Asker", WS_POPUP | WS_VISIBLE | WS_CAPTION, 10, 20, 200, 100) {}
  void EvTimer(UINT id) override {
    // The box runs a message loop of its own, so a timer left running would come due again while
    // the box waits and ask the question a second time.
    KillTimer(id);
    const int r = ::MessageBox(HWindow, "Go on?\nThe game waits.", "Question", MB_YESNO);
    // The two codes differ so that the caller can tell which button ended the program.
    PostQuitMessage(r == IDYES ? 3 : 4);
  }
};

int RunAsker() {
  auto* w = new TAsker;
  w->Create();
  w->SetTimer(7, 3000);
  int code = mgtest::RunMessageLoop();
  platform::DeleteWindowObject(w);
  return code;
}

TEST_F(LineDriverTest, WaitsForABoxAndTheEndAndRunsTheProgramsOwnCommands) {
  // A command of the program's own gets the driver and the rest of its line, and the string it
  // returns is the answer.
  platform::AddLineCommand("hello", [](platform::Driver& d, const std::string& args) {
    return "ok hello " + args + " at " + std::to_string(d.Now());
  });
  // At first no box is open, and a wait for a title that never comes gives up. The real one opens
  // at 3000 ms, within the 5000 allowed, and takes handle 257 after the window's 256. The refused
  // button leaves the box open, so Yes can still be pressed.
  std::istringstream in("box\n"
                        "waitbox 300 Nothing Such\n"
                        "hello you there\n"
                        "waitbox 5000 Question\n"
                        "boxtext 257\n"
                        "press 257 Maybe\n"
                        "press 257 Yes\n"
                        "waitend 5000\n");
  std::ostringstream out;
  EXPECT_EQ(platform::RunLineDriver(RunAsker, in, out), 3);
  const auto lines = Lines(out.str());
  ASSERT_EQ(lines.size(), 8u) << out.str();
  EXPECT_EQ(lines[0], "none");
  EXPECT_EQ(lines[1], "error timeout") << "a box that never comes: the real-time limit";
  // The comparison stops before the time, because it depends on how far the clock went during the
  // wait that failed.
  EXPECT_EQ(lines[2].substr(0, 19), "ok hello you there ");
  EXPECT_EQ(lines[3], "ok 257");
  // The line break in the box's text becomes " / ", which keeps the answer on one line.
  EXPECT_EQ(lines[4], "ok Go on? / The game waits.");
  EXPECT_EQ(lines[5], "error cannot press Maybe");
  EXPECT_EQ(lines[6], "ok");
  EXPECT_EQ(lines[7], "ok 3");
}

TEST_F(LineDriverTest, ALineTooLongIsAnsweredBeforeItsEndIsRead) {
  constexpr std::size_t kLength = std::size_t{16} << 20;
  EndlessLine source(kLength);
  std::istream in(&source);
  FirstAnswerAt sink(source);
  std::ostream out(&sink);
  EXPECT_EQ(platform::RunLineDriver(RunProgram, in, out), 0);
  // The rest of the long line is skipped without further answers, and "now" after it is read as a
  // line of its own.
  EXPECT_EQ(Lines(sink.text), (std::vector<std::string>{"error line too long", "ok 0"}));
  // The answer must come within the first 1 MiB of the 16, which shows that the driver does not
  // gather the whole line before refusing it.
  EXPECT_LT(sink.At(), std::size_t{1} << 20) << "the whole line was read before the answer";
}

}  // namespace

namespace {

// A copy waiting for the other's answer holds its clock: in a wait that runs from timer to timer as
// much as in an advance, or its time-outs fire before the answer can come.
TEST_F(LineDriverTest, TheClockGateHoldsEveryMoveOfTheClock) {
  // Static, so that the gate can use it without capturing anything. It is cleared first in case
  // the test runs more than once in a process.
  static std::vector<std::uint64_t> asked;
  asked.clear();
  platform::Driver::SetClockGate([] {
    asked.push_back(platform::Clock::Get().NowMs());
    // False lets the clock move on; the gate here just notes the time of each request.
    return false;
  });
  {
    // The clock is set before the driver starts, so that the timer's due times count from 0.
    platform::Clock::Get().UseVirtual(0);
    platform::Driver d;
    d.Start(RunProgram);
    // No timer is due within 50 ms, yet this move must be asked for as well.
    d.Advance(50);
    const std::size_t byAdvance = asked.size();
    EXPECT_GE(byAdvance, 1u);
    EXPECT_TRUE(d.RunUntil([] { return platform::Clock::Get().NowMs() >= 300; }, 1000));
    // The timer falls due at 100, 200 and 300: each move there is asked first.
    EXPECT_GE(asked.size() - byAdvance, 3u);
    // An advance across two due timers (400, 500) asks before each and before its end.
    const std::size_t byRun = asked.size();
    d.Advance(250);
    EXPECT_GE(asked.size() - byRun, 3u);
    d.Quit();
  }
  // The gate is shared by all drivers, so it is taken away once this one is gone, or drivers in
  // later tests would go on calling it.
  platform::Driver::SetClockGate(nullptr);
}

}  // namespace
