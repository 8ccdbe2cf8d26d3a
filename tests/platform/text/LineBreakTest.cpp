// The one line breaker of DrawText and the controls' labels: where lines end and what spaces they keep.

#include "platform/text/LineBreak.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"
#include "platform/win/ControlText.h"
#include "tests/platform/gdi/Canvas.h"

namespace {

using Lines = std::vector<std::string>;

// One unit a character: widths are easy to see in the cases.
int Chars(const std::string& s) { return static_cast<int>(s.size()); }

// With Chars as the measure a width is a number of characters. At width 8, "one two" takes 7 and "
// three" would bring it to 13, so the line ends there and the space at the break is dropped. A
// word wider than the line is not split. "\r\n" is one line end, a final line end closes its line
// without opening another, and empty text still gives one empty line.
TEST(LineBreak, LinesAndTheSpacesTheyKeep) {
  struct Case {
    const char* what;
    const char* text;
    bool wordBreak;
    int width;
    Lines lines;
  } const cases[] = {
      {"fits whole", "one two", true, 20, {"one two"}},
      {"leading spaces stay", "  one two", true, 20, {"  one two"}},
      {"a run of spaces inside a line stays", "one   two", true, 20, {"one   two"}},
      {"breaks between words", "one two three", true, 8, {"one two", "three"}},
      {"the spaces at a break go", "one two    three  four", true, 9, {"one two", "three", "four"}},
      {"a word too wide stands alone", "a verylongword b", true, 5, {"a", "verylongword", "b"}},
      {"leading spaces that make the first word too wide", "    word", true, 5, {"    word"}},
      {"trailing spaces of the last line stay", "one  ", true, 20, {"one  "}},
      {"only spaces", "   ", true, 2, {"   "}},
      {"empty", "", true, 10, {""}},
      {"line ends of every kind", "a\nb\r\nc\rd", true, 10, {"a", "b", "c", "d"}},
      {"a line end at the end starts no line", "a\n", true, 10, {"a"}},
      {"blank lines stay", "a\n\nb\n\n", false, 10, {"a", "", "b", ""}},
      {"leading spaces after a line end stay", "a\n  b", true, 10, {"a", "  b"}},
      {"without word breaks a long line stays", "one two three", false, 4, {"one two three"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::BreakTextLines(c.text, c.wordBreak, c.width, Chars), c.lines);
  }
}

// DrawText with word breaks draws what the labels of the controls draw, spaces and all; and where
// nothing wraps, it draws what it draws without word breaks.
TEST(LineBreak, DrawTextAndLabelsBreakAlike) {
  struct Case {
    const char* what;
    const char* text;
    int width;
  } const cases[] = {
      {"leading spaces and a run inside", "  Two  spaces", 190},
      {"wrapping", "Waiting   for  opponent to join  the game", 90},
      {"line ends", "  Turn 3\n   Soviet   player", 190},
  };
  // Each text is drawn twice into equal rectangles on separate canvases, once by DrawText and once
  // by DrawLabel, and the pictures are compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RECT r{5, 5, 5 + c.width, 95};
    gditest::Canvas drawText(200, 100, false, 0xFFFFFF), label(200, 100, false, 0xFFFFFF);
    SetBkMode(drawText.dc, TRANSPARENT);
    // DrawText takes a rectangle it may change, so it gets a copy and r stays the same for the
    // label.
    RECT dr = r;
    DrawText(drawText.dc, c.text, -1, &dr, DT_WORDBREAK | DT_NOPREFIX);
    platform::LabelStyle style;
    // Matches DT_NOPREFIX, so '&' means the same to both.
    style.Prefix = false;
    platform::DrawLabel(label.dc, c.text, r, style);
    const RECT all{0, 0, 200, 100};
    EXPECT_EQ(drawText.Picture(all, 0), label.Picture(all, 0));
    // Two blank canvases would be equal as well, so the ink is counted.
    EXPECT_GT(drawText.Count(all, 0), 0) << "something was drawn";
    // The first case alone goes on: the second is 90 wide and wraps, and the third holds line
    // ends.
    if (std::strchr(c.text, '\n') || c.width < 100) continue;
    gditest::Canvas plain(200, 100, false, 0xFFFFFF);
    SetBkMode(plain.dc, TRANSPARENT);
    RECT pr = r;
    DrawText(plain.dc, c.text, -1, &pr, DT_NOPREFIX);
    EXPECT_EQ(drawText.Picture(all, 0), plain.Picture(all, 0)) << "the same line with or without word breaks";
  }
}

}  // namespace
