/*
 * Checks how the folder to run in is chosen and entered: a folder named by option comes first,
 * then the current folder if it holds the INI file, then the user's data folder. Choosing can
 * already create the folder, but entering is what changes the current one. Files must still be
 * found after that change.
 */
#include "platform/sys/WorkingFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/sys/FileLookup.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

class WorkingFolder : public testing::Test {
 protected:
  // Pointing HOME below the test's folder keeps the real home folder untouched, and clearing
  // XDG_DATA_HOME lets the fallback under HOME be seen. The starting folder is noted now because
  // some tests leave it.
  void SetUp() override {
    here_ = fs::current_path();
    setenv("HOME", (here_ / "home").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
  }
  fs::path here_;
};

TEST_F(WorkingFolder, DirOptionIsMadeWhenMissing) {
  std::string error;
  auto f = platform::ChooseWorkingFolder("games/mg", &error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(*f, "games/mg");
  EXPECT_TRUE(fs::is_directory("games/mg"));
}

TEST_F(WorkingFolder, DirOptionNamingAFileIsRefused) {
  mgtest::WriteFile("afile", "x");
  std::string error;
  EXPECT_FALSE(platform::ChooseWorkingFolder("afile", &error));
  EXPECT_NE(error.find("afile"), std::string::npos);
  EXPECT_FALSE(platform::EnterWorkingFolder("afile", &error));
  // A failed entry must leave the process where it was.
  EXPECT_EQ(fs::current_path(), here_);
}

TEST_F(WorkingFolder, CurrentFolderWhenItHoldsTheIniFile) {
  // The name is matched without regard to case, and an empty file is enough.
  mgtest::WriteFile("MossGrov.INI", "");
  std::string error;
  EXPECT_EQ(platform::ChooseWorkingFolder("", &error), ".");
}

TEST_F(WorkingFolder, ElseTheXdgDataFolderMadeOnFirstRun) {
  std::string error;
  auto f = platform::ChooseWorkingFolder("", &error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(*f, (here_ / "home/.local/share/mossgrove").string());
  EXPECT_TRUE(fs::is_directory(*f));

  setenv("XDG_DATA_HOME", (here_ / "xdg").c_str(), 1);
  EXPECT_EQ(platform::ChooseWorkingFolder("", &error), (here_ / "xdg/mossgrove").string());
  setenv("XDG_DATA_HOME", "relative/xdg", 1);  // not valid: ignored
  EXPECT_EQ(platform::ChooseWorkingFolder("", &error), (here_ / "home/.local/share/mossgrove").string());
}

TEST_F(WorkingFolder, EnterChangesIntoIt) {
  std::string error;
  ASSERT_TRUE(platform::EnterWorkingFolder("play", &error)) << error;
  EXPECT_EQ(fs::current_path(), here_ / "play");
}

TEST_F(WorkingFolder, RelativeDataFolderStillFoundAfterTheChange) {
  fs::create_directories("data/ScenData");
  mgtest::WriteFile("data/ScenData/Sum41.DAT", "x");
  setenv("MOSSGROVE_DATA_DIR", "data", 1);
  std::string error;
  // "data" is relative to the old folder. Unless it is made absolute before the change, the lookup
  // below would search play/data.
  ASSERT_TRUE(platform::EnterWorkingFolder("play", &error)) << error;
  EXPECT_EQ(platform::FindFileForReading("ScenData\\Sum41.DAT"), (here_ / "data/ScenData/Sum41.DAT").string());
}

TEST_F(WorkingFolder, CurrentDirectoryTheWindowsWay) {
  const std::string cwd = here_.string();
  char buf[4096];
  // On success the length leaves out the terminator; when the buffer is too small, the result
  // counts it and the buffer stays as it was.
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buf, buf), cwd.size());
  EXPECT_STREQ(buf, cwd.c_str());
  char small[4] = "abc";
  EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), cwd.size() + 1);  // the size it needs
  EXPECT_STREQ(small, "abc");
}

}  // namespace
