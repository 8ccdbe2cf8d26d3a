/*
 * Drives EditText directly, with no window, to pin down how text, caret and selection change
 * together. Keys and typed characters act at the caret or on the selection, and the limit and the
 * read-only flag hold them back, while text set by code passes both. Positions are character
 * offsets, and in a multi-line text a \r\n pair counts as two characters but is crossed and
 * deleted as one.
 */
#include "platform/win/EditText.h"

#include <gtest/gtest.h>

using platform::EditKey;
using platform::EditText;

namespace {

// Ignores what Type returns, so characters that are refused are dropped and the rest still go in.
void TypeAll(EditText& e, const std::string& s) {
  for (char c : s) e.Type(c);
}

TEST(EditText, TypingStopsAtTheLimit) {
  EditText e;
  e.SetLimit(5);
  TypeAll(e, "Moscow");
  EXPECT_EQ(e.Text(), "Mosco");
  EXPECT_FALSE(e.Type('w'));
  // Replacing a selection may take as much as it frees.
  e.SetSel(0, 2);
  EXPECT_TRUE(e.Type('K'));
  EXPECT_EQ(e.Text(), "Ksco");
  // After "K" replaced "Mo" the text has four characters and the caret is at 1. The first y fits
  // and makes five; the second is refused.
  TypeAll(e, "yy");
  EXPECT_EQ(e.Text(), "Kysco");
  // Text set by code is not cut; typing into it is refused.
  e.SetText("Stalingrad");
  EXPECT_EQ(e.Text(), "Stalingrad");
  e.SetSel(-1, 0);
  e.Key(EditKey::End);
  // The caret is at 10 in a text already over the limit of 5, so there is no room for one more.
  EXPECT_FALSE(e.Type('!'));
  // Control characters never go in.
  EditText f;
  EXPECT_FALSE(f.Type('\t'));
  EXPECT_FALSE(f.Type('\x7f'));
  EXPECT_TRUE(f.Type('\xe9'));  // Windows-1252 letters do
}

struct KeyCase {
  const char* name;
  std::vector<std::pair<EditKey, bool>> keys;
  const char* text;
  // The anchor is the end that stays put while shift moves the caret. Equal values mean that
  // nothing is selected.
  std::size_t caret, anchor;
};

TEST(EditText, CaretKeysOnASingleLine) {
  const KeyCase cases[] = {
      {"home", {{EditKey::Home, false}}, "Kharkov", 0, 0},
      {"end", {{EditKey::Home, false}, {EditKey::End, false}}, "Kharkov", 7, 7},
      {"left", {{EditKey::Left, false}, {EditKey::Left, false}}, "Kharkov", 5, 5},
      {"left at start", {{EditKey::Home, false}, {EditKey::Left, false}}, "Kharkov", 0, 0},
      {"right at end", {{EditKey::Right, false}}, "Kharkov", 7, 7},
      {"back", {{EditKey::Back, false}}, "Kharko", 6, 6},
      {"back at start", {{EditKey::Home, false}, {EditKey::Back, false}}, "Kharkov", 0, 0},
      {"delete", {{EditKey::Home, false}, {EditKey::Delete, false}}, "harkov", 0, 0},
      {"delete at end", {{EditKey::Delete, false}}, "Kharkov", 7, 7},
      {"shift+home selects", {{EditKey::Home, true}}, "Kharkov", 0, 7},
      {"selection deleted", {{EditKey::Left, false}, {EditKey::Left, true}, {EditKey::Left, true}, {EditKey::Back, false}},
       "Kharv", 4, 4},
      {"left ends a selection at its start",
       {{EditKey::Left, true}, {EditKey::Left, true}, {EditKey::Left, false}}, "Kharkov", 5, 5},
      {"right ends a selection at its end", {{EditKey::Home, true}, {EditKey::Right, false}}, "Kharkov", 7, 7},
      {"up does nothing", {{EditKey::Up, false}}, "Kharkov", 7, 7},
  };
  for (const auto& c : cases) {
    EditText e;
    // Typing leaves the caret at 7, where each case starts. In "selection deleted" it goes to 6,
    // then with shift to 4, and Back removes "ko".
    TypeAll(e, "Kharkov");
    for (auto [k, shift] : c.keys) e.Key(k, shift);
    EXPECT_EQ(e.Text(), c.text) << c.name;
    EXPECT_EQ(e.Caret(), c.caret) << c.name;
    EXPECT_EQ(e.Anchor(), c.anchor) << c.name;
  }
}

TEST(EditText, SelectionAndReplace) {
  EditText e;
  e.SetText("Summer 41");
  e.SetSel(0, -1);
  EXPECT_EQ(e.SelStart(), 0u);
  EXPECT_EQ(e.SelEnd(), 9u);
  e.ReplaceSel("Winter 42");
  EXPECT_EQ(e.Text(), "Winter 42");
  EXPECT_EQ(e.Caret(), 9u);
  e.SetSel(100, 200);  // clamped to the text
  EXPECT_EQ(e.SelStart(), 9u);
  e.SetSel(7, 3);  // backwards: the caret is at 3
  EXPECT_EQ(e.SelStart(), 3u);
  EXPECT_EQ(e.SelEnd(), 7u);
  EXPECT_EQ(e.Caret(), 3u);
  // A start of -1 drops the selection instead of naming a position.
  e.SetSel(-1, 0);
  EXPECT_FALSE(e.HasSelection());
  // A single line keeps only what comes before a line break.
  e.SetSel(0, -1);
  e.ReplaceSel("one\r\ntwo");
  EXPECT_EQ(e.Text(), "one");
}

TEST(EditText, MultiLineHistoryAppendsAndReadsLines) {
  EditText h(true);
  h.SetReadOnly(true);
  // The chat history appends by putting the selection at the end and replacing it.
  for (const char* line : {"Anna>\tHello\r\n", "Boris>\tReady?\r\n"}) {
    long n = static_cast<long>(h.Text().size());
    h.SetSel(n, n);
    h.ReplaceSel(line);
  }
  // The second line's break opens an empty third one.
  EXPECT_EQ(h.LineCount(), 3);
  EXPECT_EQ(h.Line(0), "Anna>\tHello");
  EXPECT_EQ(h.Line(1), "Boris>\tReady?");
  EXPECT_EQ(h.Line(2), "");
  EXPECT_EQ(h.LineFromChar(h.LineIndex(1) + 3), 1);
  EXPECT_FALSE(h.Type('x'));
  EXPECT_FALSE(h.Key(EditKey::Back));
  EXPECT_TRUE(h.Key(EditKey::Up));  // moving still works
}

TEST(EditText, GetLineNeedsRoomForTheNul) {
  EditText e;
  e.SetText(std::string(79, 'a'));
  char buf[80];
  // 79 characters and the closing NUL fill the buffer exactly. One more gives -1 and an empty
  // string, not a cut line.
  EXPECT_EQ(e.GetLine(0, buf, sizeof buf), 79);
  EXPECT_EQ(std::string(buf), std::string(79, 'a'));
  e.SetText(std::string(80, 'b'));
  EXPECT_EQ(e.GetLine(0, buf, sizeof buf), -1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(e.GetLine(1, buf, sizeof buf), -1);
}

TEST(EditText, DeleteLineTakesItsBreak) {
  struct Case {
    const char* text;
    int line;
    const char* after;
  };
  const Case cases[] = {
      {"a\r\nb\r\nc", 0, "b\r\nc"},
      {"a\r\nb\r\nc", 1, "a\r\nc"},
      {"a\r\nb\r\nc", 2, "a\r\nb"},
      {"only", 0, ""},
  };
  for (const auto& c : cases) {
    EditText e(true);
    e.SetText(c.text);
    EXPECT_TRUE(e.DeleteLine(c.line)) << c.text;
    EXPECT_EQ(e.Text(), c.after) << c.text << " line " << c.line;
  }
  EditText single;
  single.SetText("Hello");
  single.SetSel(5, 5);
  EXPECT_TRUE(single.DeleteLine(0));
  EXPECT_EQ(single.Text(), "");
  // The caret stood at 5 and has to come back inside the emptied text.
  EXPECT_EQ(single.Caret(), 0u);
  EXPECT_FALSE(single.DeleteLine(1));
}

TEST(EditText, LineBreaksMoveAsOneCharacter) {
  EditText e(true);
  TypeAll(e, "ab");
  e.NewLine();
  TypeAll(e, "cd");
  EXPECT_EQ(e.Text(), "ab\r\ncd");
  e.Key(EditKey::Home);
  EXPECT_EQ(e.Caret(), 4u);
  e.Key(EditKey::Left);
  // The break takes offsets 2 and 3, so Left goes from 4 straight to 2.
  EXPECT_EQ(e.Caret(), 2u);
  e.Key(EditKey::Right);
  EXPECT_EQ(e.Caret(), 4u);
  e.Key(EditKey::Back);
  EXPECT_EQ(e.Text(), "abcd");
  e.SetText("long line\r\nab");
  e.SetSel(8, 8);
  e.Key(EditKey::Down);  // the column is cut to the shorter line
  EXPECT_EQ(e.Caret(), 13u);
  e.Key(EditKey::Up);
  // Up keeps the shortened column 2 and does not return to 8.
  EXPECT_EQ(e.Caret(), 2u);
  e.SetSel(10, 10);  // between '\r' and '\n' is never a place
  EXPECT_EQ(e.Caret(), 9u);
}

}  // namespace
