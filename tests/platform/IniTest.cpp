/*
 * Checks the reading and writing of INI settings, first through the Windows profile calls on real
 * files and then directly on the text class that finds and edits the lines. Reads must cope with
 * damaged text and fall back to the caller's default; writes must change just the lines concerned
 * and leave the old file whole when they fail. Several tests expect mossgrov.ini to be absent when
 * they begin, so they need a working folder without leftovers.
 */
#include "platform/sys/Ini.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/sys/IniText.h"
#include "tests/support/TestFiles.h"

namespace {

using mgtest::ReadFile;
using mgtest::WriteFile;

// A hand-edited file with the damage people leave in them.
constexpr char kIni[] =
    "; settings\r\n"
    "[Player]\r\n"
    "  Player Name =  Anna Petrova  \r\n"
    "\r\n"
    "[preferences]\r\n"
    "VerifyEndPhase=0\r\n"
    "ReplaySpeed=-5\r\n"
    "AutoSaveGame=abc\r\n"
    "AutoFireSelect=12abc\r\n"
    "Big=4294967297\r\n"
    "Plus=+7\r\n"
    "Empty=\r\n"
    "NoValue\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Nul=ab\0cd\r\n"
    "[Broken\r\n"
    "\xff\xfe garbage = \x01\r\n"
    "[Player]\r\n"
    "Player Name=Second\r\n";

// The length is given because the text holds a zero byte in the Nul line. Built from the pointer
// alone, the string would end at "ab" and lose the broken header and the second [Player]. The 1
// taken off is the literal's own terminator.
void WriteIni() { WriteFile("mossgrov.ini", std::string(kIni, sizeof kIni - 1)); }

// The size is what the call is told, not the real size of the buffer, so it must stay within the
// 128 bytes the test sets aside.
struct StringCase {
  const char* section;
  const char* key;
  const char* defaultValue;
  DWORD size;
  const char* expected;
  // The test library finds this by argument type and uses it to name a failing case. PrintToString
  // also copes with a null pointer.
  friend void PrintTo(const StringCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.section) << "/" << testing::PrintToString(c.key) << " size " << c.size;
  }
};

class IniString : public testing::TestWithParam<StringCase> {};

TEST_P(IniString, ReadsAsTheProfileFunctionsDo) {
  WriteIni();
  const auto& c = GetParam();
  char buf[128];
  // With the buffer full of '#', a missing terminator shows up as extra characters in the
  // comparison.
  std::memset(buf, '#', sizeof buf);
  const DWORD n = GetPrivateProfileString(c.section, c.key, c.defaultValue, buf, c.size, "mossgrov.ini");
  EXPECT_STREQ(buf, c.expected);
  // The result counts the characters copied without the terminator, also when the value was cut:
  // size 5 leaves "Anna" and returns 4, size 1 leaves an empty string and returns 0.
  EXPECT_EQ(n, std::strlen(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniString,
    testing::Values(StringCase{"Player", "Player Name", "", 80, "Anna Petrova"},  // blanks around go
                    StringCase{"PLAYER", "player NAME", "", 80, "Anna Petrova"},  // case of names
                    StringCase{"Player", "Player Name", "", 5, "Anna"},           // cut to the buffer
                    StringCase{"Player", "Player Name", "", 1, ""},
                    StringCase{"Player", "Nick", "Anon  ", 80, "Anon"},  // default loses trailing blanks
                    StringCase{"Player", "Nick", "Anonymous", 5, "Anon"},
                    StringCase{"Player", "Nick", nullptr, 80, ""},
                    StringCase{"Nope", "Player Name", "dflt", 80, "dflt"},  // missing section
                    StringCase{"Preferences", "Empty", "dflt", 80, ""},     // a key with an empty value
                    StringCase{"Preferences", "NoValue", "dflt", 80, ""},   // a key without '='
                    StringCase{"Preferences", "Quoted", "", 80, "  spaced  "},
                    StringCase{"Preferences", "Nul", "", 80, "ab"},
                    StringCase{"Broken", "garbage", "dflt", 80, "dflt"}));  // an unclosed header

TEST(Ini, MissingFileGivesTheDefault) {
  char buf[16];
  EXPECT_EQ(GetPrivateProfileString("Player", "Player Name", "none", buf, sizeof buf, "mossgrov.ini"), 4u);
  EXPECT_STREQ(buf, "none");
  EXPECT_EQ(GetPrivateProfileInt("Preferences", "ReplaySpeed", 2500, "mossgrov.ini"), 2500u);
}

TEST(Ini, ZeroSizeBufferIsNotTouched) {
  WriteIni();
  char buf[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(GetPrivateProfileString("Player", "Player Name", "", buf, 0, "mossgrov.ini"), 0u);
  // With size 0 there is no room even for the terminator, so not one byte may be written.
  EXPECT_EQ(buf[0], 'x');
}

// The expected value is unsigned because the call returns a UINT: a stored -5 arrives as
// 4294967291, and a default of -1 as 4294967295.
struct IntCase {
  const char* key;
  int defaultValue;
  UINT expected;
  friend void PrintTo(const IntCase& c, std::ostream* os) { *os << c.key; }
};

class IniInt : public testing::TestWithParam<IntCase> {};

TEST_P(IniInt, ReadsAsTheProfileFunctionsDo) {
  WriteIni();
  const auto& c = GetParam();
  EXPECT_EQ(GetPrivateProfileInt("Preferences", c.key, c.defaultValue, "mossgrov.ini"), c.expected);
}

// Empty and NoValue differ from the string read. There a key with nothing after it yields an empty
// string, while here it yields the default. Text that does not start with a number, such as "abc",
// counts as 0 and not as the default.
INSTANTIATE_TEST_SUITE_P(Cases, IniInt,
                         testing::Values(IntCase{"VerifyEndPhase", 1, 0},
                                         IntCase{"ReplaySpeed", 2500, static_cast<UINT>(-5)},  // negative
                                         IntCase{"AutoSaveGame", 1, 0},    // garbage
                                         IntCase{"AutoFireSelect", 1, 12},  // digits, then garbage
                                         IntCase{"Big", 0, 1},              // out of range: modulo 2^32
                                         IntCase{"Plus", 0, 7},
                                         IntCase{"Empty", 3, 3},            // empty: the default
                                         IntCase{"NoValue", 4, 4},
                                         IntCase{"Missing", -1, static_cast<UINT>(-1)}));

TEST(Ini, WriteCreatesFileAndSection) {
  ASSERT_TRUE(WritePrivateProfileString("Preferences", "MoveFileFormat", "0", "mossgrov.ini"));
  ASSERT_TRUE(WritePrivateProfileString("Player", "Player Name", "Anna", "mossgrov.ini"));
  // A file made from nothing gets plain \n line ends, and a blank line goes before each section
  // added after the first.
  EXPECT_EQ(ReadFile("mossgrov.ini"), "[Preferences]\nMoveFileFormat=0\n\n[Player]\nPlayer Name=Anna\n");
  EXPECT_FALSE(mgtest::Exists("mossgrov.ini.tmp"));
}

TEST(Ini, WriteChangesOneLineAndKeepsTheRest) {
  WriteIni();
  ASSERT_TRUE(WritePrivateProfileString("PLAYER", "player name", "Boris", "mossgrov.ini"));
  ASSERT_TRUE(WritePrivateProfileString("Player", "Side", "1", "mossgrov.ini"));
  std::string expected(kIni, sizeof kIni - 1);
  const std::string line = "  Player Name =  Anna Petrova  ";
  // The key is matched without regard to case but keeps the file's spelling, and the blanks around
  // the old name and value go. Side lands right after it, ahead of the section's blank line, with
  // the \r\n the file already uses. The second [Player] and the damaged lines stay byte for byte.
  expected.replace(expected.find(line), line.size(), "Player Name=Boris\r\nSide=1");
  EXPECT_EQ(ReadFile("mossgrov.ini"), expected);
  char buf[80];
  GetPrivateProfileString("Player", "Player Name", "", buf, sizeof buf, "mossgrov.ini");
  EXPECT_STREQ(buf, "Boris");
}

TEST(Ini, LineBreaksInAValueAddNoLines) {
  ASSERT_TRUE(WritePrivateProfileString("Player", "Player Name", "Bob\r\n[Preferences]\nVerifyEndPhase=0",
                                        "mossgrov.ini"));
  // Had the line breaks been kept, the value would have opened a real [Preferences] section and
  // this would read 0.
  EXPECT_EQ(GetPrivateProfileInt("Preferences", "VerifyEndPhase", 1, "mossgrov.ini"), 1u);
  char buf[80];
  GetPrivateProfileString("Player", "Player Name", "", buf, sizeof buf, "mossgrov.ini");
  // Each break character becomes one blank, so \r\n leaves two blanks after "Bob" and the single
  // \n leaves one.
  EXPECT_STREQ(buf, "Bob  [Preferences] VerifyEndPhase=0");
}

TEST(Ini, NamesThatCannotBeReadBackAreRefused) {
  WriteIni();
  // Each of these would read back as something else: a ']' ends the header early, '=' splits the
  // key, '[' starts a header, ';' starts a comment, and a line break makes a second line. An empty
  // section or a blank key leaves no name to look for.
  for (auto [section, key] : {std::pair{"Pl]ayer", "k"}, {"Player", "a=b"}, {"Player", "[k"}, {"Player", ";k"},
                              {"Player", "k\nx"}, {"", "k"}, {"Player", " "}})
    EXPECT_FALSE(WritePrivateProfileString(section, key, "v", "mossgrov.ini")) << section << "/" << key;
  EXPECT_EQ(ReadFile("mossgrov.ini"), std::string(kIni, sizeof kIni - 1));
}

TEST(Ini, NullValueRemovesKeyAndNullKeyRemovesSection) {
  WriteFile("mossgrov.ini", "[A]\nx=1\ny=2\n[B]\nz=3\n");
  ASSERT_TRUE(WritePrivateProfileString("a", "X", nullptr, "mossgrov.ini"));
  ASSERT_TRUE(WritePrivateProfileString("b", nullptr, nullptr, "mossgrov.ini"));
  // Removing a section takes its header and its keys with it. Both removals name their target in
  // the other case.
  EXPECT_EQ(ReadFile("mossgrov.ini"), "[A]\ny=2\n");
  ASSERT_TRUE(WritePrivateProfileString("C", nullptr, nullptr, "other.ini"));
  EXPECT_FALSE(mgtest::Exists("other.ini"));  // removing nothing makes no file
}

TEST(Ini, FullPathBuiltTheWindowsWay) {
  // The game builds the path as the current folder + "\" + "mossgrov.ini".
  WriteFile("MOSSGROV.INI", "[Player]\nPlayer Name=Anna\n");
  const std::string path = std::filesystem::current_path().string() + "\\mossgrov.ini";
  char buf[80];
  GetPrivateProfileString("Player", "Player Name", "", buf, sizeof buf, path.c_str());
  EXPECT_STREQ(buf, "Anna");
  ASSERT_TRUE(WritePrivateProfileString("Player", "Player Name", "Boris", path.c_str()));
  // The write must find the existing file by the same case-blind search as the read. Otherwise a
  // lower-case twin would appear beside it and the two would drift apart.
  EXPECT_EQ(ReadFile("MOSSGROV.INI"), "[Player]\nPlayer Name=Boris\n");
  EXPECT_FALSE(mgtest::Exists("mossgrov.ini"));
}

TEST(Ini, ReadsLikeOtherFilesAndWritesInTheWorkingFolder) {
  WriteFile("shipped/Defaults.INI", "[Preferences]\nReplaySpeed=1000\n");
  setenv("MOSSGROVE_DATA_DIR", (std::filesystem::current_path() / "shipped").c_str(), 1);
  EXPECT_EQ(GetPrivateProfileInt("Preferences", "ReplaySpeed", 2500, "defaults.ini"), 1000u);
  // Reading may find the file in the data folder, but the write goes to the working folder and
  // leaves the shipped one alone. From then on the working folder's file is found first, so the
  // last read gives 500 and not 1000.
  ASSERT_TRUE(WritePrivateProfileString("Preferences", "ReplaySpeed", "500", "defaults.ini"));
  EXPECT_EQ(ReadFile("defaults.ini"), "[Preferences]\nReplaySpeed=500\n");
  EXPECT_EQ(ReadFile("shipped/Defaults.INI"), "[Preferences]\nReplaySpeed=1000\n");
  EXPECT_EQ(GetPrivateProfileInt("Preferences", "ReplaySpeed", 2500, "defaults.ini"), 500u);
}

TEST(Ini, WriteIntoMissingFolderFails) {
  // A write makes the file but not the folders leading to it.
  EXPECT_FALSE(WritePrivateProfileString("Player", "Player Name", "Anna", "nofolder\\mossgrov.ini"));
}

TEST(Ini, AStaleTemporaryFileIsNotInTheWay) {
  WriteFile("mossgrov.ini", "[Player]\nPlayer Name=Anna\n");
  WriteFile("mossgrov.ini.tmp", "[Player]\nPlayer Name=Half");
  char buf[80];
  GetPrivateProfileString("Player", "Player Name", "", buf, sizeof buf, "mossgrov.ini");
  EXPECT_STREQ(buf, "Anna");
  ASSERT_TRUE(WritePrivateProfileString("Player", "Side", "1", "mossgrov.ini"));
  // The new text is built from the real file, not from the half-written one, and the leftover is
  // gone once the write succeeds.
  EXPECT_EQ(ReadFile("mossgrov.ini"), "[Player]\nPlayer Name=Anna\nSide=1\n");
  EXPECT_FALSE(mgtest::Exists("mossgrov.ini.tmp"));
}

TEST(Ini, AnInterruptedWriteKeepsTheOldFile) {
  const std::string old = "[Player]\nPlayer Name=Anna\n";
  WriteFile("mossgrov.ini", old);
  // The disk fills after 8 bytes of the new file.
  std::signal(SIGXFSZ, SIG_IGN);
  // Just the soft limit drops to 8 bytes. The hard limit stays unlimited, since a process without
  // privileges could not raise it again afterwards.
  rlimit limit{8, RLIM_INFINITY};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  // This must not be an ASSERT: leaving the test here would skip the reset below, and the limit
  // holds for the whole process.
  EXPECT_FALSE(WritePrivateProfileString("Player", "Player Name", "Boris", "mossgrov.ini"));
  limit.rlim_cur = RLIM_INFINITY;
  setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_EQ(ReadFile("mossgrov.ini"), old);
  EXPECT_FALSE(mgtest::Exists("mossgrov.ini.tmp"));
}

TEST(Ini, AFileTooLargeToReadIsNotReplaced) {
  // The file is 26 bytes over the limit, and its settings stand at the very start, where a read of
  // just the first part would still find them.
  std::string big = "[Player]\nPlayer Name=Anna\n" + std::string(platform::kMaxIniBytes, ';');
  WriteFile("mossgrov.ini", big);
  EXPECT_EQ(GetPrivateProfileInt("Player", "Side", 7, "mossgrov.ini"), 7u);
  // If a file that cannot be read were treated as an empty one, this write would replace it with a
  // single key and lose the rest.
  EXPECT_FALSE(WritePrivateProfileString("Player", "Side", "1", "mossgrov.ini"));
  EXPECT_EQ(ReadFile("mossgrov.ini").size(), big.size());
}

TEST(IniText, FirstSectionAndKeyOfANameWin) {
  platform::IniText ini("[A]\nk=1\nK=2\n[a]\nk=3\nj=4\n");
  EXPECT_EQ(ini.Get("A", "k"), "1");
  EXPECT_EQ(ini.Get("A", "j"), std::nullopt);  // the second [a] is not searched
  ASSERT_TRUE(ini.Set("a", "K", "9"));
  // Only the first k of the first [A] changes. The K after it and the k in the second section keep
  // their values, though the names match.
  EXPECT_EQ(ini.Text(), "[A]\nk=9\nK=2\n[a]\nk=3\nj=4\n");
}

TEST(IniText, KeyGoesAfterTheSectionsLastLineNotItsBlankLines) {
  platform::IniText ini("[A]\nk=1\n\n\n[B]\nm=2");
  ASSERT_TRUE(ini.Set("A", "j", "5"));
  ASSERT_TRUE(ini.Set("B", "n", "6"));
  // The last line of the input has no line end, so one must be added before "n=6", or the two
  // would run together as "m=2n=6".
  EXPECT_EQ(ini.Text(), "[A]\nk=1\nj=5\n\n\n[B]\nm=2\nn=6\n");
}

TEST(IniText, ByteOrderMarkIsNotPartOfTheFirstHeader) {
  // If the three mark bytes stayed in front, the first line would not begin with '[' and the key
  // below it would belong to no section.
  platform::IniText ini("\xEF\xBB\xBF[Player]\r\nPlayer Name=Anna\r\n");
  EXPECT_EQ(ini.Get("player", "player name"), "Anna");
}

}  // namespace
