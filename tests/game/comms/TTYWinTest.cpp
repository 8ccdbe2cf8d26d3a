/*
 * Exercises the terminal in two layers. Text and scroll codes first go straight into a bare
 * TTYBuffer and TTYScrollAmount, with no window. Then a TTTYWin on the platform fixture is driven
 * by window messages, and the tests read back its scroll positions, its buffer rows and the typed
 * line it posts to another window. The last test does the same for the network debug window, whose
 * state lives in the global gDebugWin and outlasts each closing.
 */
#include "comms/TTYWin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "comms/Session.h"
#include "platform/win/Messages.h"
#include "platform/win/WindowSystem.h"
#include "tests/support/PlatformFixture.h"

namespace {

// Cuts the blanks that pad a row to the buffer's width, so an untouched row compares equal to "".
// Blanks at the end of printed text are lost too, so no case can check for them.
std::string Trimmed(std::string_view row) {
  std::string s(row);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(TTYBuffer, PrintingTable) {
  struct Case {
    const char* what;
    std::string text;
    bool wrap;
    std::string row0, row1, last;
    int curRow, curCol;
  } cases[] = {
      {"plain", "ab", false, "ab", "", "", 0, 2},
      {"line feed keeps the column", "ab\ncd", false, "ab", "  cd", "", 1, 4},
      {"carriage return", "ab\rc", false, "cb", "", "", 0, 1},
      {"byte 200 is !H", "\xC8", false, "!H", "", "", 0, 2},
      {"control 1 is ^B", "\x01", false, "^B", "", "", 0, 2},
      {"NUL prints nothing", std::string("a\0b", 3), false, "ab", "", "", 0, 2},
      {"backspace at column 0 stays", "\b\bx", false, "x", "", "", 0, 1},
      {"backspace then overwrite", "ab\bc", false, "ac", "", "", 0, 2},
      {"last column overwritten without wrap", std::string(9, 'x') + "yz", false, "xxxxxxxxxz", "", "", 0, 9},
      {"last column wraps with wrap", std::string(9, 'x') + "yz", true, "xxxxxxxxxy", "z", "", 1, 1},
  };
  for (const Case& c : cases) {
    // Ten columns make the edge cases short: nine x's fill columns 0 to 8 and y lands in column 9.
    // Without wrap z then replaces y and the cursor stays at 9; with wrap z goes to row 1, column
    // 0, leaving the cursor at column 1.
    TTYBuffer b(3, 10);
    b.Wrap = c.wrap;
    TTYEffects fx;
    b.Write(c.text, fx);
    EXPECT_EQ(Trimmed(b.Row(0)), c.row0) << c.what;
    EXPECT_EQ(Trimmed(b.Row(1)), c.row1) << c.what;
    EXPECT_EQ(b.CurRow, c.curRow) << c.what;
    EXPECT_EQ(b.CurCol, c.curCol) << c.what;
  }
}

TEST(TTYBuffer, TheTwentyFourthLineFeedScrollsTheFirstLineAway) {
  TTYBuffer b(24, 80);
  TTYEffects fx;
  for (int i = 0; i < 24; ++i) b.Write("line " + std::to_string(i) + "\r\n", fx);
  EXPECT_TRUE(fx.Scrolled);
  EXPECT_EQ(Trimmed(b.Row(0)), "line 1");
  EXPECT_EQ(Trimmed(b.Row(22)), "line 23");
  EXPECT_EQ(Trimmed(b.Row(23)), "");
  EXPECT_EQ(b.CurRow, 23);

  TTYBuffer bell(2, 4);
  TTYEffects beep;
  bell.Write("\a", beep);
  EXPECT_TRUE(beep.Beep);
  EXPECT_EQ(Trimmed(bell.Row(0)), "");
}

TEST(TTYBuffer, ScrollTable) {
  struct Case {
    UINT code;
    int thumb, pos, amount;
  } cases[] = {
      {SB_LINEDOWN, 0, 0, 12},  {SB_LINEUP, 0, 0, 0},       {SB_LINEUP, 0, 20, -12},
      {SB_PAGEDOWN, 0, 0, 100}, {SB_PAGEDOWN, 0, 250, 38},  {SB_PAGEUP, 0, 50, -50},
      {SB_THUMBPOSITION, 77, 10, 67}, {SB_THUMBPOSITION, 999, 10, 278}, {SB_TOP, 0, 120, -120},
      {SB_BOTTOM, 0, 120, 168}, {SB_THUMBTRACK, 50, 10, 0}, {SB_ENDSCROLL, 0, 10, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TTYScrollAmount(c.code, c.thumb, c.pos, 288, 12, 100), c.amount) << c.code << " at " << c.pos;
  EXPECT_EQ(TTYScrollAmount(SB_LINEDOWN, 0, 0, 0, 12, 100), 0);
}

class TTYWinTest : public mgtest::PlatformFixture {
 protected:
  // The window is given pointers to these fields, so they must outlive it. Open follows the
  // window: true after Create, false once it is destroyed.
  std::int16_t X = 80, Y = 40, W = 480, H = 320;
  bool Open = false;
};

TEST_F(TTYWinTest, ScrollRangesFollowTheWindowSize) {
  auto* w = new TTTYWin(nullptr, "Terminal", &Open, 80, 24, &X, &Y, &W, &H, true, 0, 0);
  ASSERT_TRUE(w->Create());
  EXPECT_TRUE(Open);
  EXPECT_GT(w->VertMax(), 0);
  EXPECT_GT(w->HorzMax(), 0);

  // As large as the buffer: no bars.
  w->MoveWindow(0, 0, 80 * w->CellW() + 40, 24 * w->CellH() + 60);
  // MoveWindow sets the outer size, so the extra 40 and 60 pixels leave room for the borders and
  // caption around 80 by 24 cells.
  EXPECT_EQ(w->VertMax(), 0);
  EXPECT_EQ(w->HorzMax(), 0);

  // Shrunk and scrolled to the bottom, then enlarged: the positions come back within the ranges.
  w->MoveWindow(0, 0, 300, 200);
  w->SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
  w->SendMessage(WM_HSCROLL, SB_RIGHT, 0);
  EXPECT_EQ(w->VertPos(), w->VertMax());
  EXPECT_EQ(w->HorzPos(), w->HorzMax());
  w->MoveWindow(0, 0, 500, 300);
  EXPECT_LE(w->VertPos(), w->VertMax());
  EXPECT_LE(w->HorzPos(), w->HorzMax());

  // Starting from the top, even a page down cut short by the range is undone by one page up, which
  // stops at 0.
  w->SendMessage(WM_VSCROLL, SB_TOP, 0);
  w->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  const int down = w->VertPos();
  EXPECT_GT(down, 0);
  w->SendMessage(WM_VSCROLL, SB_PAGEUP, 0);
  EXPECT_EQ(w->VertPos(), 0);
  w->Destroy();
  platform::DeleteWindowObject(w);
  EXPECT_FALSE(Open);
}

TEST_F(TTYWinTest, ATypedLineGoesToTheNotifyWindowCutTo80) {
  auto* sink = new TWindow(nullptr, "sink");
  ASSERT_TRUE(sink->Create());
  constexpr UINT kLine = WM_USER + 7;
  auto* w = new TTTYWin(nullptr, "Terminal", &Open, 80, 24, &X, &Y, &W, &H, false, kLine, sink->HWindow);
  ASSERT_TRUE(w->Create());
  // Five more characters than a line holds. Position 79 is the last one kept, and 79 % 26 is 1, so
  // it must be 'b'.
  for (int i = 0; i < 85; ++i) w->SendMessage(WM_CHAR, 'a' + i % 26, 0);
  w->SendMessage(WM_CHAR, 13, 0);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, sink->HWindow, kLine, kLine, PM_REMOVE));
  // A full line has no room left for the return and line feed, so the length is 80 with letters to
  // the end; the short line below carries both and counts 3.
  EXPECT_EQ(msg.wParam, 80u);
  // The message carries a heap array that belongs to whoever takes it from the queue, hence the
  // delete[] here.
  char* line = reinterpret_cast<char*>(msg.lParam);
  EXPECT_EQ(std::strlen(line), 80u);
  EXPECT_EQ(line[0], 'a');
  EXPECT_EQ(line[79], 'a' + 79 % 26);
  delete[] line;
  // The echo wrapped nowhere (wrap off): the line stayed on row 0, the return moved to row 1.
  EXPECT_EQ(w->Buffer().CurRow, 1);

  // A typed line feed is dropped; the return brings its own.
  w->SendMessage(WM_CHAR, 'x', 0);
  w->SendMessage(WM_CHAR, 10, 0);
  w->SendMessage(WM_CHAR, 13, 0);
  ASSERT_TRUE(PeekMessage(&msg, sink->HWindow, kLine, kLine, PM_REMOVE));
  line = reinterpret_cast<char*>(msg.lParam);
  EXPECT_STREQ(line, "x\r\n");
  EXPECT_EQ(msg.wParam, 3u);
  delete[] line;
  w->Destroy();
  platform::DeleteWindowObject(w);
  sink->Destroy();
  platform::DeleteWindowObject(sink);
}

TEST_F(TTYWinTest, TheDebugWindowReopensWhereItWasClosed) {
  // Starts from a fresh state, so a position remembered from an earlier opening cannot affect the
  // result.
  gDebugWin = TDebugWinState{};
  OpenNetworkDebugWindow(nullptr);
  ASSERT_TRUE(gDebugWin.Open);
  TTTYWin* w = gDebugWin.Window;
  for (int i = 0; i < 30; ++i) DebugWinWrite(("Send seq 12 kind 16 len 24 try " + std::to_string(i) + "\r\n").c_str());
  DebugWinWrite("0000: 10 00 00 00 18 00 4d 6f 73 73 47 72 6f 76 65 \xC8\x01\r\n");
  UpdateWindow(w->HWindow);
  SaveScreen("comms", "network-debug-window", w->HWindow);
  // Thirty-one lines have overflowed the buffer, and the final line feed leaves row 23 blank, so
  // the newest line sits on row 22.
  EXPECT_EQ(Trimmed(w->Buffer().Row(22)), "0000: 10 00 00 00 18 00 4d 6f 73 73 47 72 6f 76 65 !H^B");

  w->MoveWindow(300, 200, 500, 330);
  // Taken from the window after the move, not from the numbers passed in, so the comparison is
  // between two real outer rectangles.
  const TRect before = w->GetWindowRect();
  w->SendMessage(WM_CLOSE);
  EXPECT_FALSE(gDebugWin.Open);
  OpenNetworkDebugWindow(nullptr);
  ASSERT_TRUE(gDebugWin.Open);
  EXPECT_EQ(gDebugWin.Window->GetWindowRect(), before);
  // Again, so a drift of the frame's size would show.
  gDebugWin.Window->SendMessage(WM_CLOSE);
  OpenNetworkDebugWindow(nullptr);
  EXPECT_EQ(gDebugWin.Window->GetWindowRect(), before);
  gDebugWin.Window->SendMessage(WM_CLOSE);
  EXPECT_FALSE(gDebugWin.Open);
}

}  // namespace
