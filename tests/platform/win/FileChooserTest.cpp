/*
 * Checks the file chooser's work on text and folders. Filter strings are split into descriptions
 * and patterns, names are matched against one pattern, a folder is listed, and typed text is
 * resolved into a file, a folder, a new filter, an overwrite question or an error. The first two
 * tests need strings alone; the others create files and folders below the test work directory,
 * because their results depend on what is on disk.
 */
#include "platform/win/FileChooser.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/TestPaths.h"

namespace fs = std::filesystem;

namespace {

// The temporary stream closes at the end of the statement, so the file is on disk when this
// returns. The parent folder must already exist, as ofstream does not create it.
void Touch(const fs::path& p) { std::ofstream(p) << "x"; }

TEST(FileChooser, ParsesFiltersInBarForm) {
  auto f = platform::ParseFileFilter("Saved Game Files (*.MG)|*.mg|");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].Description, "Saved Game Files (*.MG)");
  EXPECT_EQ(f[0].Patterns, (std::vector<std::string>{"*.mg"}));
  auto two = platform::ParseFileFilter("German files (*.ger)|*.ger|Both|*.ger; *.sov|");
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].Patterns, (std::vector<std::string>{"*.ger", "*.sov"}));
  // Without a usable pattern there is still one entry, with "*", so entry 0 can be read even for
  // an empty string.
  for (const char* empty : {"", "|", "Only a description", "Desc||"}) {
    auto d = platform::ParseFileFilter(empty);
    ASSERT_EQ(d.size(), 1u) << empty;
    EXPECT_EQ(d[0].Patterns, (std::vector<std::string>{"*"})) << empty;
  }
}

TEST(FileChooser, MatchesPatternsWithoutRegardToCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // "*.*" also takes names without a dot. The last name holds no c and must fail, after the many
  // ways its a's can be shared among the stars.
  const Case cases[] = {
      {"game.mg", "*.mg", true},    {"GAME.MG", "*.mg", true},   {"game.mgx", "*.mg", false},
      {"game.mg.bak", "*.mg", false}, {"ABC01102.mov", "*.MOV", true}, {"a.mov", "?.mov", true},
      {"ab.mov", "?.mov", false},   {"README", "*.*", true},     {"x", "*", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::MatchFilePattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(FileChooser, ListsFoldersAndMatchingFilesSorted) {
  fs::path dir = mgtest::WorkDir() / "games";
  fs::create_directories(dir / "Archive");
  fs::create_directories(dir / "backups");
  // Of these, notes.txt fails the pattern, while .hidden.mg fits "*.mg" and is still expected to
  // be left out.
  for (const char* n : {"zeta.mg", "Alpha.MG", "beta.mg", "notes.txt", ".hidden.mg"}) Touch(dir / n);
  auto l = platform::ListFolder(dir, {"*.mg"});
  EXPECT_TRUE(l.Readable);
  EXPECT_EQ(l.Folders, (std::vector<std::string>{"..", "Archive", "backups"}));
  EXPECT_EQ(l.Files, (std::vector<std::string>{"Alpha.MG", "beta.mg", "zeta.mg"}));
  auto missing = platform::ListFolder(dir / "nope", {"*"});
  EXPECT_FALSE(missing.Readable);
  EXPECT_TRUE(missing.Files.empty());
  // The root has no parent, so its list must not start with "..".
  EXPECT_EQ(platform::ListFolder("/", {"*"}).Folders.front() == "..", false);
}

TEST(FileChooser, TypedNamesUnderTheFlags) {
  fs::path dir = mgtest::WorkDir() / "d";
  fs::create_directories(dir / "sub");
  Touch(dir / "saved.mg");
  Touch(dir / "Setup.GER");
  using platform::TypedResult;
  struct Case {
    const char* name;
    const char* typed;
    const char* ext;
    DWORD flags;
    bool saving;
    TypedResult kind;
    const char* path;  // relative to dir
    const char* message;
  };
  const DWORD open = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  const DWORD save = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  // For "setup" the extension gives "setup.ger"; the match ignores case and the path returned has
  // the spelling on disk, "Setup.GER".
  const Case cases[] = {
      {"open existing", "saved.mg", "MG", open, false, TypedResult::File, "saved.mg", ""},
      {"default extension added", "saved", "mg", open, false, TypedResult::File, "saved.mg", ""},
      {"found without regard to case", "SAVED.MG", "MG", open, false, TypedResult::File, "saved.mg", ""},
      {"case-folded with the default extension", "setup", "ger", open, false, TypedResult::File, "Setup.GER", ""},
      {"open missing", "gone.mg", "MG", open, false, TypedResult::Error, "", "File not found"},
      {"empty", "  ", "MG", open, false, TypedResult::Error, "", "enter a file name"},
      {"a folder moves there", "sub", "MG", open, false, TypedResult::Folder, "sub", ""},
      {"back slashes and ..", "sub\\..\\sub", "MG", open, false, TypedResult::Folder, "sub", ""},
      {"a pattern filters", "*.txt", "MG", open, false, TypedResult::Filter, "", ""},
      {"save new", "new", "MG", save, true, TypedResult::File, "new.MG", ""},
      {"save over an existing file asks", "saved", "mg", save, true, TypedResult::AskOverwrite, "saved.mg", ""},
      {"save without the prompt flag", "saved", "mg", OFN_PATHMUSTEXIST, true, TypedResult::File, "saved.mg", ""},
      {"save into a missing folder", "nowhere/x", "mg", save, true, TypedResult::Error, "", "does not exist"},
      {"the extension typed is kept", "notes.txt", "mg", save, true, TypedResult::File, "notes.txt", ""},
  };
  for (const auto& c : cases) {
    auto r = platform::ResolveTypedName(dir, c.typed, c.ext, c.flags, c.saving);
    EXPECT_EQ(r.Kind, c.kind) << c.name << ": " << r.Message;
    // An empty path or message in a row means that it is not checked, not that it must be empty.
    if (*c.path) {
      EXPECT_EQ(r.Path, (dir / c.path).lexically_normal()) << c.name;
    }
    if (*c.message) {
      EXPECT_NE(r.Message.find(c.message), std::string::npos) << c.name << ": " << r.Message;
    }
  }
  // A pattern after a folder is split: the folder goes into Path and the last part into Pattern.
  auto f = platform::ResolveTypedName(dir, "sub/*.GER", "", 0, false);
  EXPECT_EQ(f.Kind, TypedResult::Filter);
  EXPECT_EQ(f.Path, (dir / "sub").lexically_normal());
  EXPECT_EQ(f.Pattern, "*.GER");
}

}  // namespace
