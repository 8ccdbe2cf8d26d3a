/*
 * Checks how the player's name and the game settings pass between memory and the ini file.
 * ReadPlayerName, ReadNewGamePreferences and ReadMoveFileFormat each load their own part, and
 * WritePreferences stores the settings. Tests that write call ReadPlayerName first and use IniPath
 * after it. Missing or damaged entries must give defaults, and a move file format already in the
 * file must survive a later write.
 */
#include "display/Preferences.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "model/ModelState.h"
#include "platform/sys/Ini.h"

namespace {

// Gives an empty string when the file cannot be opened.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class Preferences : public testing::Test {
 protected:
  // Clears values in memory only. Tests that expect no ini file, such as NoFileGivesDefaults, must
  // start where none exists.
  void SetUp() override {
    ResetModelState();
    gPreferences = {};
  }
};

TEST_F(Preferences, FirstExitCreatesTheFileWithBinaryMoveFiles) {
  ReadPlayerName();
  EXPECT_EQ(std::filesystem::path(IniPath).filename(), "mossgrov.ini");
  EXPECT_TRUE(std::filesystem::path(IniPath).is_absolute());
  EXPECT_STREQ(PlayerName, "");
  MoveFileFormat = 1;
  ASSERT_TRUE(WritePreferences());
  // The fallback 7 is not an expected value, so a missing key cannot pass for a written 0. The 1
  // held in memory is not what the first write stores.
  EXPECT_EQ(GetPrivateProfileInt("Preferences", "MoveFileFormat", 7, IniPath.c_str()), 0u);
  // A later exit leaves a hand-edited value alone.
  ASSERT_TRUE(WritePrivateProfileString("Preferences", "MoveFileFormat", "5", IniPath.c_str()));
  MoveFileFormat = 0x31;
  ASSERT_TRUE(WritePreferences());
  EXPECT_EQ(GetPrivateProfileInt("Preferences", "MoveFileFormat", 7, IniPath.c_str()), 5u);
}

// A program that never read a game writes the preferences it starts with.
TEST_F(Preferences, StartingValuesAtTheFirstExit) {
  ReadPlayerName();
  ASSERT_TRUE(WritePreferences());
  const struct {
    const char* key;
    unsigned value;
  } expected[] = {{"MoveFileFormat", 0},         {"VerifyEndPhase", 1}, {"AutoFireSelect", 0},
                  {"VerifyUnsupportedAttacks", 1}, {"AutoSaveGame", 1},   {"ReplaySpeed", 2500}};
  for (const auto& e : expected)
    EXPECT_EQ(GetPrivateProfileInt("Preferences", e.key, 7, IniPath.c_str()), e.value) << e.key;
}

// Four of the five settings differ from their defaults, so a read that fell back to defaults would
// show.
TEST_F(Preferences, RoundTrip) {
  ReadPlayerName();
  std::snprintf(PlayerName, sizeof PlayerName, "%s", "Konstantin Rokossovsky");
  VerifyEndPhase = 0;
  AutoFireSelect = 1;
  VerifyUnsupportedAttacks = 0;
  AutoSaveGame = 1;
  ReplaySpeed = 4000;
  ASSERT_TRUE(WritePreferences());
  const std::string text = ReadAll(IniPath);
  EXPECT_NE(text.find("VerifyEndPhase=0"), std::string::npos) << text;
  EXPECT_NE(text.find("ReplaySpeed=4000"), std::string::npos) << text;

  // Memory is wiped between writing and reading, so the values checked below can only come from
  // the file.
  ResetModelState();
  gPreferences = {};
  ReadPlayerName();
  ReadNewGamePreferences();
  ReadMoveFileFormat();
  EXPECT_STREQ(PlayerName, "Konstantin Rokossovsky");
  EXPECT_EQ(VerifyEndPhase, 0);
  EXPECT_EQ(AutoFireSelect, 1);
  EXPECT_EQ(VerifyUnsupportedAttacks, 0);
  EXPECT_EQ(AutoSaveGame, 1);
  EXPECT_EQ(ReplaySpeed, 4000);
  EXPECT_EQ(MoveFileFormat, 1);
}

TEST_F(Preferences, ANameFromTheCommandLineTakesTheFilesPlace) {
  ASSERT_TRUE(WritePrivateProfileString("Player", "Player Name", "Georgy Zhukov", "mossgrov.ini"));
  NameFromCommandLine = std::string(100, 'K');  // longer than the field
  ReadPlayerName();
  EXPECT_EQ(std::string(PlayerName), std::string(NameLen - 1, 'K'));
  // The long name was not saved over the stored one: without the command line's name, the file's
  // name is back.
  NameFromCommandLine.clear();
  ReadPlayerName();
  EXPECT_STREQ(PlayerName, "Georgy Zhukov");
}

TEST_F(Preferences, DamagedValuesReadAsDefaults) {
  struct Case {
    const char* speed;
    int expected;
  };
  // Both ends of the range matter: 50 is too low and 99999 too high, while 32767, the largest
  // signed 16-bit value, is kept. Since 1500 comes first, the 2500 after it shows that a bad value
  // sets the default and does not leave the old speed.
  const Case cases[] = {{"1500", 1500}, {"-5", 2500}, {"99999", 2500}, {"0", 2500}, {"abc", 2500}, {"50", 2500},
                        {"32767", 32767}};
  for (const auto& c : cases) {
    // The temporary stream closes at the end of the statement, so the whole file is written before
    // it is read.
    std::ofstream("mossgrov.ini") << "[Preferences]\nReplaySpeed=" << c.speed << "\nVerifyEndPhase=7\n"
                                  << "MoveFileFormat=1\n[Player]\nPlayer Name=" << std::string(200, 'x') << "\n";
    ReadPlayerName();
    ReadNewGamePreferences();
    ReadMoveFileFormat();
    EXPECT_EQ(ReplaySpeed, c.expected) << c.speed;
    EXPECT_EQ(VerifyEndPhase, 1);
    // The number in the file is not the one in memory: 1 in the file becomes 0x31, while a missing
    // file gives 1.
    EXPECT_EQ(MoveFileFormat, 0x31);
    EXPECT_EQ(std::strlen(PlayerName), 79u);
  }
}

TEST_F(Preferences, NoFileGivesDefaults) {
  ReadPlayerName();
  ReadNewGamePreferences();
  ReadMoveFileFormat();
  EXPECT_EQ(VerifyEndPhase, 1);
  EXPECT_EQ(AutoFireSelect, 0);
  EXPECT_EQ(VerifyUnsupportedAttacks, 1);
  EXPECT_EQ(AutoSaveGame, 1);
  EXPECT_EQ(ReplaySpeed, 2500);
  EXPECT_EQ(MoveFileFormat, 1);
}

}  // namespace
