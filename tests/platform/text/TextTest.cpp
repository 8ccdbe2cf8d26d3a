// Fonts, metrics and text output. Pixel positions of glyphs depend on the FreeType version, so these
// compare metrics, extents and where ink may and may not be.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "platform/gdi/Dc.h"
#include "platform/text/Font.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/Text.h"
#include "tests/platform/gdi/Canvas.h"
#include "tests/support/TestPaths.h"

namespace {

using gditest::Canvas;
using platform::Pixel;

// The box of pixels that differ from the background, or an empty box.
RECT Ink(Canvas& c, int w, int h, Pixel bg) {
  // Starts inside out, so the first pixel found sets all four sides. Right and bottom are
  // exclusive: one pixel at (3, 4) gives {3, 4, 4, 5}. With no pixel found, left stays at w and
  // right at 0, which the check after the loops turns into an empty box.
  RECT r{w, h, 0, 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (c.At(x, y) != bg) {
        r.left = std::min<LONG>(r.left, x);
        r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x + 1);
        r.bottom = std::max<LONG>(r.bottom, y + 1);
      }
  if (r.left >= r.right) return RECT{};
  return r;
}

TEST(TextTest, FontsAreInstalled) {
  // The other tests measure with these fonts, so their absence is reported here in words and not
  // as odd metrics alone.
  std::string error;
  EXPECT_TRUE(platform::CheckFonts(&error)) << error;
}

// With fontconfig pointed at a configuration that has no fonts, the check names the family and text
// calls fail without drawing.
// The fonts the process sees, changed for one test and given back after it, so the tests that run
// after it in the same process find the installed fonts again.
class FontConfigFile {
 public:
  explicit FontConfigFile(const std::filesystem::path& conf) {
    // The old value is copied into a string, because the pointer from getenv may not outlive the
    // setenv that follows.
    if (const char* old = std::getenv("FONTCONFIG_FILE")) saved_ = old;
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    // Comes after the variable is set, so that the library looks its fonts up under the new
    // configuration.
    platform::ResetFontLibrary();
  }
  ~FontConfigFile() {
    // A variable that was not set before is removed again; setting it to an empty string would not
    // be the same.
    if (saved_)
      setenv("FONTCONFIG_FILE", saved_->c_str(), 1);
    else
      unsetenv("FONTCONFIG_FILE");
    platform::ResetFontLibrary();
  }

 private:
  // Empty when FONTCONFIG_FILE was not set.
  std::optional<std::string> saved_;
};

// A fontconfig configuration with no fonts in it.
std::filesystem::path NoFontsConf() {
  const auto conf = mgtest::WorkDir() / "fonts.conf";
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // anyone reads it. The cache directory lies in the work directory too.
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" << (mgtest::WorkDir() / "cache").string()
                      << "</cachedir></fontconfig>\n";
  return conf;
}

TEST(TextTest, MissingFontsAreReportedByName) {
  const auto conf = NoFontsConf();
  {
    std::string ok;
    // Shows that the fonts are there to begin with, so the failure below comes from the
    // configuration.
    ASSERT_TRUE(platform::CheckFonts(&ok)) << "the fonts are found before: " << ok;
  }
  // Lives to the end of the test, so the old configuration returns even when a check fails.
  const FontConfigFile none(conf);
  std::string error;
  EXPECT_FALSE(platform::CheckFonts(&error));
  EXPECT_NE(error.find("Liberation Sans"), std::string::npos) << error;
  Canvas c(40, 20, false, 0x808080);
  TEXTMETRIC tm;
  EXPECT_FALSE(GetTextMetrics(c.dc, &tm));
  EXPECT_FALSE(TextOut(c.dc, 0, 0, "Kiev", 4));
  RECT r{0, 0, 40, 20};
  EXPECT_EQ(DrawText(c.dc, "Kiev", -1, &r, DT_SINGLELINE), 0);
  // All 40 * 20 = 800 pixels still have the background colour, so the failed calls drew nothing.
  EXPECT_EQ(c.Count(RECT{0, 0, 40, 20}, 0x808080), 800);
}

// The configuration given back, the fonts are there again in the same process.
TEST(TextTest, FontsComeBackWhenTheConfigurationIsGivenBack) {
  {
    // The inner block ends this object's life, and its destructor restores the fonts before the
    // checks that follow.
    const FontConfigFile none(NoFontsConf());
    std::string error;
    EXPECT_FALSE(platform::CheckFonts(&error));
  }
  std::string error;
  EXPECT_TRUE(platform::CheckFonts(&error)) << error;
  Canvas c(40, 20, false, 0x808080);
  TEXTMETRIC tm;
  EXPECT_TRUE(GetTextMetrics(c.dc, &tm));
  EXPECT_EQ(tm.tmHeight + tm.tmExternalLeading, 16);
}

TEST(TextTest, SystemFontLineIsSixteenPixels) {
  Canvas c(10, 10);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(c.dc, &tm));
  // A line is the cell plus the external leading. The DrawText tests below count on the same 16
  // pixels for each line.
  EXPECT_EQ(tm.tmHeight + tm.tmExternalLeading, 16);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  char face[LF_FACESIZE];
  GetTextFace(c.dc, sizeof face, face);
  EXPECT_STREQ(face, "Liberation Sans");
  // Every stock proportional font is the system font too.
  SelectObject(c.dc, GetStockObject(ANSI_VAR_FONT));
  TEXTMETRIC var;
  GetTextMetrics(c.dc, &var);
  EXPECT_EQ(var.tmHeight, tm.tmHeight);
}

// A known face decides by its name, whatever its case. Without a name, fixed pitch gives the mono
// family and a roman family the serif one; what is left, an unknown swiss face included, becomes
// the sans family.
TEST(TextTest, FaceMapping) {
  struct Case {
    const char* face;
    BYTE pitchAndFamily;
    const char* family;
  } const cases[] = {
      {"MS Sans Serif", DEFAULT_PITCH, "Liberation Sans"},
      {"ms shell dlg", DEFAULT_PITCH, "Liberation Sans"},
      {"Helv", DEFAULT_PITCH, "Liberation Sans"},
      {"Arial", DEFAULT_PITCH, "Liberation Sans"},
      {"Times New Roman", VARIABLE_PITCH | FF_ROMAN, "Liberation Serif"},
      {"", FIXED_PITCH | FF_MODERN, "DejaVu Sans Mono"},
      {"", FIXED_PITCH, "DejaVu Sans Mono"},
      {"", VARIABLE_PITCH | FF_ROMAN, "Liberation Serif"},
      {"", DEFAULT_PITCH, "Liberation Sans"},
      {"Some Unknown Face", DEFAULT_PITCH | FF_SWISS, "Liberation Sans"},
  };
  Canvas c(10, 10);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.face);
    LOGFONT lf;
    lf.lfPitchAndFamily = k.pitchAndFamily;
    lf.lfHeight = -12;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", k.face);
    // MappedFamily gives the choice and GetTextFace the font that was loaded; both must agree with
    // the table.
    EXPECT_EQ(platform::MappedFamily(lf), k.family);
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(c.dc, f);
    char face[LF_FACESIZE];
    GetTextFace(c.dc, sizeof face, face);
    EXPECT_STREQ(face, k.family) << "the face loaded is the family asked for";
    // The old font goes back before f is deleted, so the shared canvas does not carry a deleted
    // font into the next case.
    SelectObject(c.dc, old);
    DeleteObject(f);
  }
}

TEST(TextTest, HeightSignRule) {
  Canvas c(10, 10);
  struct Case {
    const char* face;
    int height;
  } const cases[] = {{"Times New Roman", -9}, {"Times New Roman", -12}, {"Times New Roman", 20},
                     {"MS Sans Serif", -11}, {"MS Sans Serif", 16},     {"", 12}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.face << " " << k.height);
    // The | binds tighter than the ?:, so a named face gets VARIABLE_PITCH and the nameless one
    // FIXED_PITCH | FF_MODERN.
    TFont font(k.face, k.height, 0, 0, 0, FW_NORMAL, k.face[0] ? VARIABLE_PITCH : FIXED_PITCH | FF_MODERN);
    // Declared after font, so it is destroyed first and no longer holds the font when that goes.
    TMemoryDC dc;
    dc.SelectObject(font);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    // The cell includes the internal leading and the character height does not: for -12, tmHeight
    // less the internal leading must be 12.
    if (k.height > 0) {
      EXPECT_EQ(tm.tmHeight, k.height) << "a positive height is the cell";
    } else {
      EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -k.height) << "a negative one the character";
    }
    EXPECT_GT(tm.tmAveCharWidth, 0);
    LOGFONT back;
    ASSERT_TRUE(font.GetObject(back));
    // GetObject gives back the height as asked for, sign included, and not the measured one.
    EXPECT_EQ(back.lfHeight, k.height);
  }
}

TEST(TextTest, ExtentIsTheSumOfAdvancesWithoutKerning) {
  Canvas c(10, 10);
  // "AV" and "To" are pairs that kerning would draw together, making the whole narrower than its
  // parts. The empty text has no width but still the height of a line.
  const char* texts[] = {"AV", "To", "ABCDIJMTVabcdijmtv", "Moss Grove", "W41*", ""};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    SIZE whole;
    ASSERT_TRUE(GetTextExtentPoint32(c.dc, t, static_cast<int>(std::strlen(t)), &whole));
    int sum = 0;
    for (const char* p = t; *p; ++p) {
      SIZE one;
      GetTextExtentPoint32(c.dc, p, 1, &one);
      sum += one.cx;
    }
    EXPECT_EQ(whole.cx, sum);
    EXPECT_EQ(whole.cy, 16);
  }
}

TEST(TextTest, TextOutAdvancesByTheExtent) {
  Canvas c(300, 40, false, 0xFFFFFF);
  const char* t = "Summer 1941: Soviet orange";
  const int n = static_cast<int>(std::strlen(t));
  SIZE ext;
  GetTextExtentPoint32(c.dc, t, n, &ext);
  SetTextAlign(c.dc, TA_UPDATECP);
  MoveToEx(c.dc, 10, 5, nullptr);
  SetBkMode(c.dc, TRANSPARENT);
  // Under TA_UPDATECP the 0, 0 given here is ignored: the text starts at the current position (10,
  // 5) and moves it on by its width.
  ASSERT_TRUE(TextOut(c.dc, 0, 0, t, n));
  POINT pos;
  GetCurrentPositionEx(c.dc, &pos);
  EXPECT_EQ(pos.x, 10 + ext.cx);
  // Drawing the same text again from there touches nothing left of it.
  const RECT first = Ink(c, 300, 40, 0xFFFFFF);
  EXPECT_GE(first.left, 10);
  // One pixel of room, since the last glyph may reach slightly past its advance.
  EXPECT_LE(first.right, 10 + ext.cx + 1);
  EXPECT_GE(first.top, 5);
  EXPECT_LE(first.bottom, 5 + ext.cy);
}

TEST(TextTest, AlignmentPlacesTheText) {
  struct Case {
    UINT align;
    int left, top;  // expected cell origin for x = 150, y = 20
  } const cases[] = {{TA_LEFT | TA_TOP, 150, 20}, {TA_RIGHT | TA_TOP, 150 - 1, 20}, {TA_CENTER | TA_BOTTOM, 150, 20},
                     {TA_LEFT | TA_BASELINE, 150, 20}};
  for (const Case& k : cases) {
    Canvas c(300, 60, false, 0x000000);
    // The canvas is black and so is the text, so the white cell behind the letters is what Ink
    // finds.
    SetBkColor(c.dc, 0xFFFFFF);  // opaque: the cell shows exactly
    SetTextAlign(c.dc, k.align);
    SIZE ext;
    GetTextExtentPoint32(c.dc, "Kerch", 5, &ext);
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    TextOut(c.dc, 150, 20, "Kerch", 5);
    RECT want{150, 20, 150 + ext.cx, 20 + ext.cy};
    // TA_CENTER contains the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM. Masking with the
    // larger value and comparing tells them apart; testing for TA_RIGHT alone would be true for
    // centred text too.
    if ((k.align & TA_CENTER) == TA_RIGHT) OffsetRect(&want, -ext.cx, 0);
    // The minus applies before the division, which rounds towards zero: a width of 33 moves the
    // cell by -16, to x = 134.
    if ((k.align & TA_CENTER) == TA_CENTER) OffsetRect(&want, -ext.cx / 2, 0);
    // With TA_BOTTOM the given y is the bottom of the cell, with TA_BASELINE the line the letters
    // stand on, hence the ascent and not the height.
    if ((k.align & TA_BASELINE) == TA_BOTTOM) OffsetRect(&want, 0, -tm.tmHeight);
    if ((k.align & TA_BASELINE) == TA_BASELINE) OffsetRect(&want, 0, -tm.tmAscent);
    EXPECT_EQ(Ink(c, 300, 60, 0x000000), want) << k.align;
    EXPECT_EQ(GetTextAlign(c.dc), k.align);
  }
}

TEST(TextTest, OpaqueAndTransparentBackgrounds) {
  Canvas c(200, 30, false, 0x808080);
  // A colour value has red in its low byte, so 0x00FFFF is yellow and is found on the surface as
  // 0xFFFF00.
  SetBkColor(c.dc, 0x00FFFF);
  SetTextColor(c.dc, 0x000000);
  SIZE ext;
  GetTextExtentPoint32(c.dc, "Moscow", 6, &ext);
  TextOut(c.dc, 4, 2, "Moscow", 6);
  EXPECT_EQ(c.Count(RECT{4, 2, 4 + ext.cx, 2 + ext.cy}, 0x808080), 0) << "the whole cell is painted";
  // The letters cover less than half of the cell, so yellow must hold the larger part.
  EXPECT_GT(c.Count(RECT{4, 2, 4 + ext.cx, 2 + ext.cy}, 0xFFFF00), ext.cx * ext.cy / 2);
  Canvas t(200, 30, false, 0x808080);
  SetBkMode(t.dc, TRANSPARENT);
  SetBkColor(t.dc, 0x00FFFF);
  TextOut(t.dc, 4, 2, "Moscow", 6);
  // The background colour is set here too, but in transparent mode it must not appear anywhere.
  EXPECT_EQ(t.Count(RECT{0, 0, 200, 30}, 0xFFFF00), 0);
  EXPECT_GT(t.Count(RECT{0, 0, 200, 30}, 0x000000), 20);
}

TEST(TextTest, GreyAntialiasingOnlyOnColourSurfacesThatWantIt) {
  // Counts the distinct colours: two are background and ink, and more mean grey edges.
  auto colours = [](Canvas& c, int w, int h) {
    std::set<Pixel> s;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) s.insert(c.At(x, y));
    return s.size();
  };
  Canvas grey(120, 24, false, 0xFFFFFF);
  SetBkMode(grey.dc, TRANSPARENT);
  TextOut(grey.dc, 2, 2, "Leningrad", 9);
  EXPECT_GT(colours(grey, 120, 24), 2u) << "antialiased edges";

  Canvas mono(120, 24, true, 0xFFFFFF);
  SetBkMode(mono.dc, TRANSPARENT);
  TextOut(mono.dc, 2, 2, "Leningrad", 9);
  EXPECT_EQ(colours(mono, 120, 24), 2u);

  Canvas plain(120, 24, false, 0xFFFFFF);
  SetBkMode(plain.dc, TRANSPARENT);
  // The same surface and text as the first canvas, so the quality asked of the font makes the
  // difference.
  HFONT f = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, NONANTIALIASED_QUALITY, 0, "Arial");
  SelectObject(plain.dc, f);
  TextOut(plain.dc, 2, 2, "Leningrad", 9);
  EXPECT_EQ(colours(plain, 120, 24), 2u);
  SelectObject(plain.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(TextTest, ExtTextOutOpaqueAndClipped) {
  Canvas c(200, 40, false, 0x808080);
  SetBkMode(c.dc, TRANSPARENT);
  SetBkColor(c.dc, 0x000000);
  SetTextColor(c.dc, 0xFFFFFF);
  const RECT cells{10, 5, 40, 21};
  // The text is wider than the 30 pixels of cells, so it has to be clipped. ETO_OPAQUE fills the
  // rectangle with the background colour, and Ink then finds exactly that rectangle.
  ASSERT_TRUE(ExtTextOut(c.dc, 10, 5, ETO_OPAQUE | ETO_CLIPPED, &cells, "Terminal text", 13, nullptr));
  EXPECT_EQ(c.Count(RECT{10, 5, 40, 21}, 0x808080), 0) << "the rectangle is filled whatever the mode";
  const RECT ink = Ink(c, 200, 40, 0x808080);
  EXPECT_EQ(ink, cells) << "nothing outside the clip rectangle";
  // Per-character advances.
  Canvas d(200, 40, false, 0x808080);
  SetBkMode(d.dc, TRANSPARENT);
  SetTextAlign(d.dc, TA_UPDATECP);
  // These distances replace the font's own advances: three times 20 from x = 0 ends at 60.
  const int dx[3] = {20, 20, 20};
  ExtTextOut(d.dc, 0, 0, 0, nullptr, "iii", 3, dx);
  POINT pos;
  GetCurrentPositionEx(d.dc, &pos);
  EXPECT_EQ(pos.x, 60);
}

TEST(TextTest, DrawTextPlacesLinesInItsRectangle) {
  struct Case {
    const char* what;
    UINT format;
    RECT r;
    const char* text;
    // 0 stands for a count that is not fixed, because it depends on where the words break.
    int lines;
  } const cases[] = {
      {"centred in a cell", DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, RECT{10, 10, 110, 40}, "Type", 1},
      {"right", DT_RIGHT | DT_SINGLELINE, RECT{10, 10, 110, 40}, "Units", 1},
      {"left at the top", DT_LEFT, RECT{10, 10, 110, 40}, "CV", 1},
      {"line ends", DT_LEFT, RECT{10, 10, 190, 90}, "one\ntwo\r\nthree", 3},
      {"word breaks", DT_WORDBREAK, RECT{10, 10, 110, 190}, "Waiting for opponent to join the game", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Canvas c(200, 200, false, 0x808080);
    SetBkMode(c.dc, TRANSPARENT);
    // DT_CALCRECT writes the measured size into its rectangle, so measuring and drawing each get a
    // copy and k.r keeps the limits to check against.
    RECT calc = k.r;
    const int h = DrawText(c.dc, k.text, -1, &calc, k.format | DT_CALCRECT);
    EXPECT_EQ(c.Count(RECT{0, 0, 200, 200}, 0x808080), 200 * 200) << "measuring draws nothing";
    RECT r = k.r;
    const int drawn = DrawText(c.dc, k.text, -1, &r, k.format);
    const RECT ink = Ink(c, 200, 200, 0x808080);
    ASSERT_LT(ink.left, ink.right) << "something was drawn";
    EXPECT_GE(ink.left, k.r.left);
    EXPECT_LE(ink.right, k.r.right);
    EXPECT_GE(ink.top, k.r.top);
    EXPECT_LE(ink.bottom, k.r.bottom);
    if (k.lines > 0) {
      // DrawText returns the height of its lines, so the three lines of "line ends" make 48.
      EXPECT_EQ(h, 16 * k.lines);
    } else {
      EXPECT_GT(h, 16) << "broken over several lines";
      EXPECT_LE(calc.right - calc.left, k.r.right - k.r.left);
    }
    SIZE ext;
    GetTextExtentPoint32(c.dc, k.text, static_cast<int>(std::strlen(k.text)), &ext);
    if (k.format & DT_CENTER) {
      // Half of the room left over goes to the left of the text.
      const int left = k.r.left + (k.r.right - k.r.left - ext.cx) / 2;
      EXPECT_GE(ink.left, left);
      EXPECT_LE(ink.right, left + ext.cx + 1);
      // With DT_VCENTER the result runs from the top of the rectangle to the bottom of the text: 7
      // + 16 = 23, not the line height of 16.
      EXPECT_EQ(drawn, (30 - 16) / 2 + 16);
    }
    if (k.format & DT_RIGHT) {
      EXPECT_GE(ink.left, k.r.right - ext.cx);
    }
  }
}

TEST(TextTest, DrawTextPrefixes) {
  Canvas c(200, 40);
  // The rectangles start at 0, so after DT_CALCRECT the right side is the text's width.
  RECT a{0, 0, 0, 0}, b{0, 0, 0, 0}, plain{0, 0, 0, 0};
  DrawText(c.dc, "&Open", -1, &a, DT_SINGLELINE | DT_CALCRECT);
  DrawText(c.dc, "&Open", -1, &b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  DrawText(c.dc, "Open", -1, &plain, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_EQ(a.right, plain.right) << "the '&' takes no room";
  EXPECT_GT(b.right, plain.right) << "DT_NOPREFIX shows it";
  RECT amp{0, 0, 0, 0}, one{0, 0, 0, 0};
  DrawText(c.dc, "A&&B", -1, &amp, DT_SINGLELINE | DT_CALCRECT);
  // DT_NOPREFIX takes the single '&' as it stands, which gives the width that "A&&B" must have.
  DrawText(c.dc, "A&B", -1, &one, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(amp.right, one.right) << "'&&' is one '&'";
}

// Underlined and struck-out faces are not drawn, so such a font is refused by name rather than made
// plain; the game's own fonts still come.
TEST(TextTest, UnderlinedAndStruckOutFontsAreRefused) {
  struct Case {
    const char* what;
    DWORD underline, strikeOut;
    const char* reported;
  } const cases[] = {
      {"underlined", 1, 0, "CreateFont underline"},
      {"struck out", 0, 1, "CreateFont strike-out"},
      {"both", 1, 1, "CreateFont underline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In a debug build the statement runs in a child process that must die with the reported text.
    // With NDEBUG it runs in place, and the inner check wants a null handle. The case with both
    // flags is reported as underline.
    EXPECT_DEBUG_DEATH(EXPECT_EQ(CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, c.underline, c.strikeOut, ANSI_CHARSET, 0, 0, 0,
                                            VARIABLE_PITCH | FF_ROMAN, "Times New Roman"),
                                 0u),
                       c.reported);
  }
  HFONT plain = CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_ROMAN,
                           "Times New Roman");
  // The same call without the two flags still gives a font.
  EXPECT_EQ(GetObjectType(plain), static_cast<DWORD>(OBJ_FONT));
  DeleteObject(plain);
}

TEST(TextTest, Windows1252BytesMapToTheirCharacters) {
  Canvas c(10, 10);
  // Each string measured here is a single byte. Read as UTF-8, a lone 0xE9 would be no character
  // at all.
  auto width = [&](const char* s) {
    SIZE e;
    GetTextExtentPoint32(c.dc, s, static_cast<int>(std::strlen(s)), &e);
    return e.cx;
  };
  // Accented letters have their base letter's advance in this face; a wrong mapping would not.
  EXPECT_EQ(width("\xE9"), width("e"));  // é
  EXPECT_EQ(width("\xFC"), width("u"));  // ü
  EXPECT_GT(width("\x80"), 0);           // the euro sign, 0x80 in Windows-1252
}

TEST(TextTest, StaleFontHandles) {
  Canvas c(10, 10);
  HFONT f = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(c.dc, f);
  // The font is deleted while still selected. The DC must go on measuring with it, which the
  // character height of 12 shows.
  DeleteObject(f);
  TEXTMETRIC tm;
  EXPECT_TRUE(GetTextMetrics(c.dc, &tm)) << "the DC keeps its font";
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);
  // A DC handle that no call here returned, and null pointers for the text, the size or the
  // rectangle, must come back as false or 0.
  EXPECT_FALSE(TextOut(0x7777, 0, 0, "x", 1));
  EXPECT_FALSE(GetTextExtentPoint32(c.dc, nullptr, 3, nullptr));
  EXPECT_EQ(DrawText(c.dc, "x", 1, nullptr, 0), 0);
}

}  // namespace
