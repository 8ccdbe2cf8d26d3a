/*
 * Feeds small resource scripts to the parser and checks the menus, dialogs, bitmaps and icons that
 * come out, or the file, line and reason where it stops. The tests before the last go through
 * Parse, which takes included files from a reader function and so needs no disk; the last one
 * loads real files and installs the result behind platform::Resources(). A good parse fills a
 * ResourceScript, which is then searched by ResourceId. A failed one fills a ScriptError instead
 * and leaves the ResourceScript alone.
 */
#include "platform/win/ResourceScript.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/win/ControlStyles.h"
#include "platform/win/DialogIds.h"
#include "tests/support/TestPaths.h"

using platform::ControlClass;
using platform::ResourceId;
using platform::ResourceScript;
using platform::ScriptError;

namespace {

// Spelled out as numbers, so the expected styles do not lean on the names the scripts use. The
// bits of kCaption include kBorder, which means that a style with a caption has the border bit in
// any case.
constexpr DWORD kChild = 0x40000000u, kVisible = 0x10000000u, kPopup = 0x80000000u, kBorder = 0x00800000u,
                kCaption = 0x00C00000u, kSysMenu = 0x00080000u, kGroup = 0x00020000u, kTabStop = 0x00010000u,
                kVScroll = 0x00200000u;

// Answers every path with nothing, as if no file existed, so a script parsed with it cannot
// include another.
platform::ScriptReader NoFiles() {
  return [](const std::filesystem::path&) -> std::optional<std::string> { return std::nullopt; };
}

// The path is never opened here. It is the name that faults are reported under, and its folder,
// res, is the one that relative file names are resolved against.
bool Parse(const std::string& text, ResourceScript* out, ScriptError* error,
           const platform::ScriptReader& reader = NoFiles()) {
  return platform::ParseResourceScript(text, "res/main.rc", reader, out, error);
}

TEST(ResourceScript, ReadsAMenuWithPopupsSeparatorsAndStates) {
  // Uses BEGIN with END as well as braces, a popup inside a popup, and one id in hexadecimal,
  // since the parser has to take them all alike.
  const char* text = R"(
// the frame's menu
MOSSGROVE MENU
BEGIN
  POPUP "&Game"
  BEGIN
    MENUITEM "Set Save &File", 174
    MENUITEM SEPARATOR
    MENUITEM "E&xit", 173
  END
  POPUP "&Actions"
  {
    MENUITEM "Take &Back", 251, GRAYED
    MENUITEM "&End Phase", 250
    POPUP "&More"
    BEGIN
      MENUITEM "Verify &End Phase", 301, CHECKED
      MENUITEM "Both", 0x12F, CHECKED, GRAYED
    END
  }
END
)";
  ResourceScript rs;
  ScriptError err;
  ASSERT_TRUE(Parse(text, &rs, &err)) << err.ToString();
  const auto* menu = rs.FindMenu(ResourceId::Of("mossgrove"));  // words match without regard to case
  ASSERT_NE(menu, nullptr);
  // Only the two outer popups count here; the nested one belongs to the items of its parent.
  ASSERT_EQ(menu->Items.size(), 2u);
  const auto& game = menu->Items[0];
  EXPECT_TRUE(game.IsPopup);
  EXPECT_EQ(game.Text, "&Game");
  ASSERT_EQ(game.Items.size(), 3u);
  EXPECT_EQ(game.Items[0].Text, "Set Save &File");
  EXPECT_EQ(game.Items[0].Id, 174u);
  // A separator takes a place of its own in the list, which is why the exit item is at index 2.
  EXPECT_TRUE(game.Items[1].Separator);
  EXPECT_EQ(game.Items[2].Id, 173u);
  const auto& actions = menu->Items[1];
  ASSERT_EQ(actions.Items.size(), 3u);
  EXPECT_TRUE(actions.Items[0].Grayed);
  // The two states are kept apart: GRAYED alone must not set Checked, and an item may carry both,
  // as the last one does.
  EXPECT_FALSE(actions.Items[0].Checked);
  EXPECT_FALSE(actions.Items[1].Grayed);
  const auto& more = actions.Items[2];
  ASSERT_TRUE(more.IsPopup);
  ASSERT_EQ(more.Items.size(), 2u);
  EXPECT_TRUE(more.Items[0].Checked);
  EXPECT_EQ(more.Items[1].Id, 0x12Fu);
  EXPECT_TRUE(more.Items[1].Checked && more.Items[1].Grayed);
}

TEST(ResourceScript, ReadsDialogsNamedByNumberAndWordWithTheirControls) {
  // The first dialog uses a name from a #define, while IDC_STATIC, IDOK and IDCANCEL must be known
  // without one. The second has the word DISCARDABLE before its position, which is accepted and
  // must not shift the numbers after it.
  const char* text = R"(
#define IDC_OPPNAME 162
710 DIALOG 0, 0, 160, 62
STYLE DS_MODALFRAME | WS_POPUP | WS_VISIBLE
FONT 8, "MS Sans Serif"
BEGIN
  LTEXT "Enter Opponent's Name:", IDC_STATIC, 8, 8, 140, 8
  EDITTEXT IDC_OPPNAME, 8, 20, 144, 12, ES_AUTOHSCROLL
  DEFPUSHBUTTON "OK", IDOK, 24, 40, 50, 14
  PUSHBUTTON "Cancel", IDCANCEL, 86, 40, 50, 14
END

StartupOptions DIALOG DISCARDABLE 10, 20, 300, 200
CAPTION "Startup Options"
FONT 8, "Helv"
BEGIN
  GROUPBOX "Game", -1, 4, 4, 80, 40
  AUTORADIOBUTTON "New Game", 101, 8, 14, 60, 10, WS_GROUP | WS_TABSTOP
  AUTORADIOBUTTON "Resume", 102, 8, 26, 60, 10
  CONTROL "IDB_BANNER", 117, "Static", SS_BITMAP, 90, 4, 200, 40
  AUTOCHECKBOX "Verify", 120, 8, 50, 60, 10, NOT WS_TABSTOP
  CTEXT "", 702, 6, 8, 90, 20, SS_SUNKEN
  LISTBOX 130, 8, 70, 80, 60, LBS_SORT | LBS_NOTIFY | WS_VSCROLL
  COMBOBOX 131, 100, 70, 80, 60, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL
  EDITTEXT 1203, 7, 7, 209, 100, ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOHSCROLL
  CONTROL "", 140, "STATIC", SS_ETCHEDFRAME, 8, 9, 172, 55
END
)";
  ResourceScript rs;
  ScriptError err;
  ASSERT_TRUE(Parse(text, &rs, &err)) << err.ToString();

  const auto* d710 = rs.FindDialog(ResourceId::Of(710));
  ASSERT_NE(d710, nullptr);
  // A STYLE line replaces the default style, so neither border nor system menu is here. DS_SETFONT
  // is not written in the script; the FONT line brings it.
  EXPECT_EQ(d710->Style, DS_MODALFRAME | kPopup | kVisible | DS_SETFONT);
  EXPECT_FALSE(d710->HasCaption);
  EXPECT_TRUE(d710->HasFont);
  EXPECT_EQ(d710->PointSize, 8);
  EXPECT_EQ(d710->FaceName, "MS Sans Serif");
  EXPECT_EQ(d710->Cx, 160);
  EXPECT_EQ(d710->Cy, 62);
  ASSERT_EQ(d710->Controls.size(), 4u);
  EXPECT_EQ(d710->Controls[0].Class, ControlClass::Static);
  EXPECT_EQ(d710->Controls[0].Id, -1);
  EXPECT_EQ(d710->Controls[0].Text, "Enter Opponent's Name:");
  // The group bit is not in the script: LTEXT brings it along, as CTEXT does further down.
  EXPECT_EQ(d710->Controls[0].Style, kChild | kVisible | SS_LEFT | kGroup);
  EXPECT_EQ(d710->Controls[1].Class, ControlClass::Edit);
  EXPECT_EQ(d710->Controls[1].Id, 162);
  // EDITTEXT adds a border and a tab stop to the one style that is written out.
  EXPECT_EQ(d710->Controls[1].Style, kChild | kVisible | kBorder | kTabStop | ES_AUTOHSCROLL);
  // Push buttons are tab stops without being told so.
  EXPECT_EQ(d710->Controls[2].Style, kChild | kVisible | BS_DEFPUSHBUTTON | kTabStop);
  EXPECT_EQ(d710->Controls[2].Id, IDOK);
  EXPECT_EQ(d710->Controls[3].Id, IDCANCEL);
  EXPECT_EQ(d710->Controls[3].X, 86);
  EXPECT_EQ(d710->Controls[3].Cy, 14);

  const auto* so = rs.FindDialog(ResourceId::Of("STARTUPOPTIONS"));
  ASSERT_NE(so, nullptr);
  // No STYLE: a popup with a border and system menu; a caption adds WS_CAPTION.
  EXPECT_EQ(so->Style, kPopup | kBorder | kSysMenu | kCaption | DS_SETFONT);
  EXPECT_EQ(so->Caption, "Startup Options");
  EXPECT_EQ(so->X, 10);
  EXPECT_EQ(so->Y, 20);
  const auto& c = so->Controls;
  ASSERT_EQ(c.size(), 10u);
  EXPECT_EQ(c[0].Style & BS_TYPEMASK, BS_GROUPBOX);
  // Radio buttons get no tab stop or group of their own. This one has both because the script says
  // so, and the next one, which says nothing, has neither.
  EXPECT_EQ(c[1].Style, kChild | kVisible | BS_AUTORADIOBUTTON | kGroup | kTabStop);
  EXPECT_EQ(c[2].Style, kChild | kVisible | BS_AUTORADIOBUTTON);
  EXPECT_EQ(c[3].Class, ControlClass::Static);
  EXPECT_EQ(c[3].Text, "IDB_BANNER");
  // A CONTROL line gets no more than the child and visible bits on top of what it states. Its
  // class name is matched without regard to case: the script has both "Static" and "STATIC".
  EXPECT_EQ(c[3].Style, kChild | kVisible | SS_BITMAP);
  EXPECT_EQ(c[4].Style, kChild | kVisible | BS_AUTOCHECKBOX);  // NOT took the default tab stop away
  EXPECT_EQ(c[5].Style, kChild | kVisible | SS_CENTER | kGroup | SS_SUNKEN);
  EXPECT_EQ(c[6].Class, ControlClass::ListBox);
  // The border comes with LISTBOX, but no tab stop does.
  EXPECT_EQ(c[6].Style, kChild | kVisible | LBS_NOTIFY | LBS_SORT | kBorder | kVScroll);
  EXPECT_EQ(c[7].Class, ControlClass::ComboBox);
  // The type is a number in the low bits and not a set of flags: CBS_DROPDOWNLIST is 3, which has
  // the bits of CBS_SIMPLE, 1, and CBS_DROPDOWN, 2. It must be masked and compared whole.
  EXPECT_EQ(c[7].Style & CBS_TYPEMASK, CBS_DROPDOWNLIST);
  EXPECT_TRUE(c[7].Style & CBS_SORT);
  EXPECT_EQ(c[8].Style & (ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL), ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL);
  // Masked for the same reason: the static types are numbers that share bits.
  EXPECT_EQ(c[9].Style & SS_TYPEMASK, SS_ETCHEDFRAME);
}

TEST(ResourceScript, ReadsStringsWithEscapesAndDoubledQuotes) {
  // C++ takes one layer of backslashes off first. The parser sees "Say ""hi""\tnow", where a
  // doubled quote stands for one quote and \t for a tab, and in the label \n, a doubled backslash
  // and \" as further escapes.
  const char* text = "D DIALOG 0,0,10,10\nCAPTION \"Say \"\"hi\"\"\\tnow\"\nBEGIN\n"
                     " LTEXT \"two\\nlines \\\\ \\\"q\\\"\", 1, 0,0,1,1\nEND\n";
  ResourceScript rs;
  ScriptError err;
  ASSERT_TRUE(Parse(text, &rs, &err)) << err.ToString();
  const auto* d = rs.FindDialog(ResourceId::Of("d"));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Caption, "Say \"hi\"\tnow");
  EXPECT_EQ(d->Controls[0].Text, "two\nlines \\ \"q\"");
}

TEST(ResourceScript, ResolvesIncludedBitmapsAgainstTheScriptFolder) {
  // The keys carry the folder because the parser asks for names already joined to it. The chain is
  // two deep: the main script includes bitmaps.rc, which includes icons.rc.
  std::map<std::string, std::string> files = {
      {"res/bitmaps.rc", "OUTLINE15 BITMAP \"outline15.bmp\"\nNHM7 BITMAP \"sub\\\\nhm7.bmp\"\n#include \"icons.rc\"\n"},
      {"res/icons.rc", "MOSSGROVEICON ICON \"mossgrove.ico\"\n"},
  };
  platform::ScriptReader reader = [&](const std::filesystem::path& p) -> std::optional<std::string> {
    // generic_string uses forward slashes on every platform, so the lookup also works where paths
    // are written with backslashes.
    auto it = files.find(p.generic_string());
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
  ResourceScript rs;
  ScriptError err;
  ASSERT_TRUE(Parse("#include \"bitmaps.rc\"\nBANNER BITMAP \"banner.bmp\"\n", &rs, &err, reader)) << err.ToString();
  ASSERT_NE(rs.FindBitmap(ResourceId::Of("outline15")), nullptr);
  EXPECT_EQ(rs.FindBitmap(ResourceId::Of("OUTLINE15"))->Path.generic_string(), "res/outline15.bmp");
  // In the script the name reads sub\\nhm7.bmp, an escaped backslash, which has to end up as a
  // folder separator.
  EXPECT_EQ(rs.FindBitmap(ResourceId::Of("NHM7"))->Path.generic_string(), "res/sub/nhm7.bmp");
  EXPECT_EQ(rs.FindBitmap(ResourceId::Of("BANNER"))->Path.generic_string(), "res/banner.bmp");
  ASSERT_NE(rs.FindIcon(ResourceId::Of("MossGroveIcon")), nullptr);
  EXPECT_EQ(rs.FindIcon(ResourceId::Of("MossGroveIcon"))->Path.generic_string(), "res/mossgrove.ico");
  // A name that was never defined gives a null pointer and is no fault.
  EXPECT_EQ(rs.FindBitmap(ResourceId::Of("NHM15")), nullptr);
}

// Lines count from 1. The reason need only be part of the reported text, so the wording around it
// may change.
struct BadScript {
  const char* text;
  int line;
  const char* reason;
};

TEST(ResourceScript, StopsAtTheFirstFaultWithLineAndReason) {
  const BadScript cases[] = {
      {"M MENU\nBEGIN\n  MENUITEM \"x\", 1\n", 4, "not closed with END"},
      {"M MENU\nBEGIN\n  MENUITEM \"x\" 1\nEND\n", 3, "expected ','"},
      {"M MENU\nBEGIN\n  MENUITEM \"x\", 70000\nEND\n", 3, "menu item id out of range"},
      {"M MENU\nBEGIN\n  ITEM \"x\", 1\nEND\n", 3, "expected MENUITEM, POPUP or END"},
      {"M MENU\nBEGIN\nEND\nM MENU\nBEGIN\nEND\n", 4, "MENU M defined twice"},
      {"\n\nD DIALOG 0, 0, 10\nBEGIN\nEND\n", 4, "expected ','"},
      {"D DIALOG 0, 0, -5, 10\nBEGIN\nEND\n", 1, "width out of range"},
      {"D DIALOG 0, 0, 10, 10\nSTYLE WS_POPUP | WS_WOBBLY\nBEGIN\nEND\n", 2, "unknown name 'WS_WOBBLY'"},
      {"D DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 5, 0, 0, 1, 1\n  LTEXT \"b\", 5, 0, 0, 1, 1\nEND\n", 4,
       "control id 5 used twice"},
      {"D DIALOG 0, 0, 10, 10\nBEGIN\n  CONTROL \"a\", 5, \"SLIDER\", 0, 0, 0, 1, 1\nEND\n", 3,
       "unknown control class SLIDER"},
      {"D DIALOG 0, 0, 10, 10\nBEGIN\n  KNOB \"a\", 5, 0, 0, 1, 1\nEND\n", 3, "unknown control KNOB"},
      {"D DIALOG 0, 0, 10, 10\nFONT 8\nBEGIN\nEND\n", 3, "expected ','"},
      {"D DIALOG 0, 0, 10, 10\nCAPTION \"open\nBEGIN\nEND\n", 2, "string not closed"},
      {"D DIALOG 0, 0, 10, 10\nBEGIN\n", 3, "dialog not closed with END"},
      {"/* never closed\n\n", 1, "comment not closed"},
      {"B BITMAP \"/etc/passwd\"\n", 1, "must be relative"},
      {"B BITMAP \"..\\\\up.bmp\"\n", 1, "must not leave"},
      {"B BITMAP outline.bmp\n", 1, "expected a file name"},
      {"X STRINGTABLE\n", 1, "unknown resource type STRINGTABLE"},
      {"\n#include \"missing.rc\"\n", 2, "cannot read included file"},
      {"#include missing.rc\n", 1, "needs a \"file name\""},
      {"#pragma once\n", 1, "unknown directive #pragma"},
      {"#define\n", 1, "#define needs a name"},
      {"#define A\n", 1, "has no value"},
      {"#define A 0x\n", 1, "bad hexadecimal number"},
      {"\n#define A 99999999999\n", 2, "number too large"},
      {"#define A 12ab\n", 1, "bad number"},
      {"M MENU\nBEGIN\n  MENUITEM \"x\", 0x\nEND\n", 3, "bad hexadecimal number"},
      {"M MENU\nBEGIN\n  MENUITEM \"x\", 99999999999\nEND\n", 3, "number too large"},
      {"M MENU\nBEGIN\n  MENUITEM \"x\", 12ab\nEND\n", 3, "bad number"},
      {"M MENU @\n", 1, "unexpected '@'"},
      {"70000 MENU\nBEGIN\nEND\n", 1, "resource number out of range"},
      {"M\n", 2, "expected a resource type"},
  };
  for (const auto& c : cases) {
    // New for each case, so no result or error can be left over from the one before.
    ResourceScript rs;
    ScriptError err;
    EXPECT_FALSE(Parse(c.text, &rs, &err)) << c.text;
    // None of the faults lies inside an included file, so all of them carry the name of the main
    // script.
    EXPECT_EQ(err.File, "res/main.rc") << c.text;
    EXPECT_EQ(err.Line, c.line) << c.text << " -> " << err.ToString();
    EXPECT_NE(err.Reason.find(c.reason), std::string::npos) << c.text << " -> " << err.ToString();
  }
}

// Gives an empty string when n is 0 or less.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Parentheses or unary minus nested without end are refused with the line, never left to run the
// parser's stack out; nesting a script may really hold still reads.
TEST(ResourceScript, RefusesExpressionsNestedTooDeeply) {
  struct Case {
    const char* what;
    std::string text;
    int line;
  };
  // Far deeper than a real script would go, and enough to overflow the stack of a parser that
  // called itself for each level without a limit.
  const int deep = 30000;
  // Properly closed, so that the depth is the only thing wrong with it.
  const std::string parens = Repeat("(", deep) + "1" + Repeat(")", deep);
  // One row for each place that takes an expression: a #define, a coordinate and a style, where
  // NOT can nest as well. The last row is never closed, and the depth must be reported before the
  // missing end is.
  const Case cases[] = {
      {"#define in parentheses", "\n#define A " + parens + "\n", 2},
      {"#define in unary minus", "#define A " + Repeat("-", deep) + "1\n", 1},
      {"a dialog coordinate", "D DIALOG 0, " + parens + ", 10, 10\nBEGIN\nEND\n", 1},
      {"a control's style", "D DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 5, 0, 0, 1, 1, " +
                                Repeat("(NOT ", deep) + "WS_GROUP" + Repeat(")", deep) + "\nEND\n", 3},
      {"unclosed, on a line of its own", "D DIALOG 0, 0, 10,\n" + Repeat("(-", deep) + "\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResourceScript rs;
    ScriptError err;
    EXPECT_FALSE(Parse(c.text, &rs, &err));
    // The whole text is compared, which also fixes its form: file, line, reason.
    EXPECT_EQ(err.ToString(), "res/main.rc:" + std::to_string(c.line) + ": expression nested too deeply");
  }
  ResourceScript rs;
  ScriptError err;
  // Ten minus signs cancel out, so A is 7 and not -7, and it becomes the width. The twenty
  // parentheses around 12 change nothing, and that is the height.
  const std::string fine = "#define A " + Repeat("(-", 10) + "7" + Repeat(")", 10) + "\nD DIALOG 0, 0, A, " +
                           Repeat("(", 20) + "12" + Repeat(")", 20) + "\nBEGIN\nEND\n";
  ASSERT_TRUE(Parse(fine, &rs, &err)) << err.ToString();
  EXPECT_EQ(rs.FindDialog(ResourceId::Of("D"))->Cx, 7);
  EXPECT_EQ(rs.FindDialog(ResourceId::Of("D"))->Cy, 12);
}

TEST(ResourceScript, NamesTheIncludedFileWhereTheFaultIs) {
  platform::ScriptReader reader = [](const std::filesystem::path& p) -> std::optional<std::string> {
    if (p.generic_string() == "res/inner.rc") return std::string("\nB BITMAP 12\n");
    return std::nullopt;
  };
  ResourceScript rs;
  ScriptError err;
  EXPECT_FALSE(Parse("A BITMAP \"a.bmp\"\n#include \"inner.rc\"\n", &rs, &err, reader));
  EXPECT_EQ(err.File, "res/inner.rc");
  EXPECT_EQ(err.Line, 2);
  // The message also names what was found in place of the file name.
  EXPECT_EQ(err.ToString(), "res/inner.rc:2: expected a file name, found number 12");
}

TEST(ResourceScript, RefusesAnIncludeThatIncludesItself) {
  // Gives the same text for any path, so the chain of includes has no end of its own and only a
  // limit on the depth can stop it.
  platform::ScriptReader reader = [](const std::filesystem::path&) -> std::optional<std::string> {
    return std::string("#include \"self.rc\"\n");
  };
  ResourceScript rs;
  ScriptError err;
  EXPECT_FALSE(Parse("#include \"self.rc\"\n", &rs, &err, reader));
  EXPECT_NE(err.Reason.find("nested too deeply"), std::string::npos) << err.ToString();
}

TEST(ResourceScript, AFailedParseLeavesTheOutputAsItWas) {
  ResourceScript rs;
  ScriptError err;
  ASSERT_TRUE(Parse("A BITMAP \"a.bmp\"\n", &rs, &err));
  // B is complete and correct; the fault is on the line after it. B must still not appear in the
  // output, so the parser may hand over its result only once the whole script has been read.
  EXPECT_FALSE(Parse("B BITMAP \"b.bmp\"\nC BITMAP\n", &rs, &err));
  EXPECT_NE(rs.FindBitmap(ResourceId::Of("A")), nullptr);
  EXPECT_EQ(rs.FindBitmap(ResourceId::Of("B")), nullptr);
}

TEST(ResourceScript, LoadsFromDiskAndInstalls) {
  auto dir = mgtest::WorkDir() / "res";
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so the file is written and closed by the end of the statement,
  // before anything loads it.
  std::ofstream(dir / "main.rc") << "#include \"bitmaps.rc\"\n601 DIALOG 0,0,188,98\nBEGIN\nEND\n";
  std::ofstream(dir / "bitmaps.rc") << "IHM7 BITMAP \"ihm7.bmp\"\n";
  ResourceScript rs;
  ScriptError err;
  ASSERT_TRUE(platform::LoadResourceScript(dir / "main.rc", &rs, &err)) << err.ToString();
  // Takes the contents of rs over; from here on they are looked up through Resources().
  platform::InstallResourceScript(std::move(rs));
  EXPECT_NE(platform::Resources().FindDialog(ResourceId::Of(601)), nullptr);
  // For a script on disk, the bitmap's path starts with the folder the script was loaded from.
  EXPECT_EQ(platform::Resources().FindBitmap(ResourceId::Of("ihm7"))->Path, dir / "ihm7.bmp");

  // A main script that is missing is reported through the same error as a fault inside one, under
  // its full path.
  EXPECT_FALSE(platform::LoadResourceScript(dir / "none.rc", &rs, &err));
  EXPECT_EQ(err.File, (dir / "none.rc").string());
  EXPECT_NE(err.Reason.find("cannot read"), std::string::npos);
}

}  // namespace
