/*
 * Checks the Windows-style file calls (_lopen, _lread, _lcreat, _lwrite, _lclose) and the platform
 * helpers around them on a POSIX file system. Reading resolves a name without regard to case or
 * separator, through memory files, the working folder and then the data folders. Creating writes
 * to a neighbour with .tmp added, which takes the real name only at a successful close. Most tests
 * put files in the working folder with the mgtest helpers, act through handles and compare
 * contents on disk.
 */
#include "platform/sys/FileIo.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sys/FileLookup.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using mgtest::Exists;
using mgtest::ReadFile;
using mgtest::WriteFile;

// Reads the whole file through the handle functions; "<no handle>" when it does not open.
std::string ReadThroughHandle(const std::string& name) {
  HFILE f = _lopen(name.c_str(), OF_READ);
  if (f == HFILE_ERROR) return "<no handle>";
  std::string out;
  char buf[7];  // an odd size, so reads end mid-file
  // A failed read returns HFILE_ERROR, which as an unsigned UINT is a huge count, so it must be
  // ruled out before append uses n.
  for (UINT n; (n = _lread(f, buf, sizeof buf)) > 0 && n != static_cast<UINT>(HFILE_ERROR);) out.append(buf, n);
  EXPECT_EQ(_lclose(f), 0);
  return out;
}

bool CreateWithContents(const std::string& name, const std::string& bytes) {
  HFILE f = _lcreat(name.c_str(), 0);
  if (f == HFILE_ERROR) return false;
  const bool full = _lwrite(f, bytes.data(), static_cast<UINT>(bytes.size())) == bytes.size();
  // The close comes first in the condition so that the handle is released even after a short
  // write.
  return _lclose(f) == 0 && full;
}

// One lookup: a file that exists, the name asked for, and what reading that name must give.
struct NameCase {
  const char* onDisk;  // relative to the working folder
  const char* asAsked;
  const char* expected;  // the contents read, or "<no handle>"
  friend void PrintTo(const NameCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.asAsked) << " for " << c.onDisk;
  }
};

class FileNames : public testing::TestWithParam<NameCase> {};

TEST_P(FileNames, ResolveTheWindowsWay) {
  unsetenv("MOSSGROVE_DATA_DIR");  // only this folder: the built data must not answer for a missing file
  const auto& c = GetParam();
  WriteFile(c.onDisk, "data");
  fs::create_directories("AFolder");
  EXPECT_EQ(ReadThroughHandle(c.asAsked), c.expected) << c.asAsked;
}

// Beyond case and separators, the table covers names that must not open: a missing file or folder,
// a trailing separator, an empty name and a folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNames,
    testing::Values(NameCase{"ScenData/Sum41.DAT", "ScenData\\Sum41.DAT", "data"},
                    NameCase{"scendata/sum41.dat", "ScenData\\Sum41.DAT", "data"},  // case of every component
                    NameCase{"SCENDATA/SUM41.DAT", "scendata/sum41.dat", "data"},
                    NameCase{"mossgrov.ter", "MOSSGROV.TER", "data"},
                    NameCase{"a/b/c.txt", "a\\\\b//c.txt", "data"},               // doubled separators
                    NameCase{"ScenData/Sum41.DAT", "ScenData\\Sum99.DAT", "<no handle>"},  // missing
                    NameCase{"ScenData/Sum41.DAT", "NoData\\Sum41.DAT", "<no handle>"},    // missing folder
                    NameCase{"ScenData/Sum41.DAT", "ScenData\\", "<no handle>"},
                    NameCase{"ScenData/Sum41.DAT", "", "<no handle>"},
                    NameCase{"x", "AFolder", "<no handle>"}));  // a folder is not a file

TEST(FileIo, FullPathsAsGivenWithEitherSeparator) {
  WriteFile("Saves/Game1.MG", "saved");
  const std::string cwd = fs::current_path().string();
  EXPECT_EQ(ReadThroughHandle(cwd + "/Saves/Game1.MG"), "saved");
  EXPECT_EQ(ReadThroughHandle(cwd + "\\saves\\game1.mg"), "saved");
  ASSERT_TRUE(CreateWithContents(cwd + "\\SAVES\\game2.mg", "new"));
  // The existing folder Saves was matched despite the case, while the new file keeps the spelling
  // it was asked for.
  EXPECT_EQ(ReadFile("Saves/game2.mg"), "new");
}

TEST(FileIo, AnExactNameWinsOverOneInAnotherCase) {
  WriteFile("a.dat", "lower");
  WriteFile("A.DAT", "upper");
  EXPECT_EQ(ReadThroughHandle("a.dat"), "lower");
  EXPECT_EQ(ReadThroughHandle("A.DAT"), "upper");
  // Neither file has exactly this name, so both match; 'A' is 0x41 and 'a' is 0x61, which puts
  // A.DAT first.
  EXPECT_EQ(ReadThroughHandle("a.DAT"), "upper");  // of two that match, the first in byte order
}

TEST(FileIo, ShortReadReportsWhatWasRead) {
  WriteFile("short.dat", "0123456789");
  HFILE f = _lopen("short.dat", OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  char buf[16];
  EXPECT_EQ(_lread(f, buf, 4), 4u);
  // Asks for 16 with 10 - 4 = 6 left: a short count is not an error, and the next read returns 0
  // for the end.
  EXPECT_EQ(_lread(f, buf, 16), 6u);
  EXPECT_EQ(std::string(buf, 6), "456789");
  EXPECT_EQ(_lread(f, buf, 16), 0u);
  EXPECT_EQ(_lclose(f), 0);
}

TEST(FileIo, BytesLeftFollowTheReads) {
  WriteFile("left.dat", "0123456789");
  HFILE f = _lopen("left.dat", OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  char buf[16];
  EXPECT_EQ(platform::FileBytesLeft(f), 10);
  EXPECT_EQ(_lread(f, buf, 4), 4u);
  EXPECT_EQ(platform::FileBytesLeft(f), 6);
  EXPECT_EQ(_lread(f, buf, 16), 6u);
  EXPECT_EQ(platform::FileBytesLeft(f), 0);
  EXPECT_EQ(_lclose(f), 0);
  // -1 marks a closed handle, as distinct from 0 at the end of an open file.
  EXPECT_EQ(platform::FileBytesLeft(f), -1);
}

// A file served from memory reads as the disk file of the name would, wins over it while it is set,
// and leaves it in place when dropped.
TEST(FileIo, MemoryFilesReadLikeFilesAndHideTheDiskOnes) {
  fs::create_directory("ScenData");
  WriteFile("ScenData/Sum41.DAT", "disk");
  static const char bytes[] = "0123456789";
  // The array has 11 bytes with its closing zero; the length 10 leaves that out.
  platform::SetMemoryFile("ScenData\\Sum41.DAT", bytes, 10);
  struct Case {
    const char* Name;
    bool FromMemory;
  } cases[] = {{"ScenData\\Sum41.DAT", true}, {"scendata/SUM41.dat", true}, {"ScenData/Sum49.DAT", false}};
  // The memory file is matched as loosely as a disk file, but a name that neither source has still
  // fails.
  for (const Case& c : cases) {
    HFILE f = _lopen(c.Name, OF_READ);
    if (!c.FromMemory) {
      EXPECT_EQ(f, HFILE_ERROR) << c.Name;
      continue;
    }
    ASSERT_NE(f, HFILE_ERROR) << c.Name;
    char buf[16];
    EXPECT_EQ(platform::FileBytesLeft(f), 10);
    EXPECT_EQ(_lread(f, buf, 4), 4u);
    EXPECT_EQ(platform::FileBytesLeft(f), 6);
    EXPECT_EQ(_lread(f, buf, 16), 6u);
    EXPECT_EQ(std::string(buf, 6), "456789");
    EXPECT_EQ(_lread(f, buf, 16), 0u);
    // Memory files are read-only, even through a valid handle.
    EXPECT_EQ(_lwrite(f, "x", 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(_lread(f, buf, 1), static_cast<UINT>(HFILE_ERROR));
  }
  // Two bytes from offset 8 are "89", so the read below returns 2. The other separator still names
  // the same entry.
  platform::SetMemoryFile("ScenData/Sum41.DAT", bytes + 8, 2);  // the same name again replaces it
  HFILE f = _lopen("ScenData\\Sum41.DAT", OF_READ);
  char buf[16];
  EXPECT_EQ(_lread(f, buf, 16), 2u);
  EXPECT_EQ(_lclose(f), 0);
  platform::DropMemoryFiles();
  f = _lopen("ScenData\\Sum41.DAT", OF_READ);
  // Four bytes are the length of "disk": the file on disk was hidden, not changed.
  EXPECT_EQ(_lread(f, buf, 16), 4u);
  EXPECT_EQ(std::string(buf, 4), "disk");
  EXPECT_EQ(_lclose(f), 0);
}

TEST(FileIo, BadHandlesFailWithoutHarm) {
  WriteFile("f.dat", "abc");
  HFILE f = _lopen("f.dat", OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  char buf[4];
  EXPECT_EQ(_lwrite(f, "x", 1), static_cast<UINT>(HFILE_ERROR));  // opened for reading
  ASSERT_EQ(_lclose(f), 0);
  // A second close fails because the first one gave up the handle; the read below fails for the
  // same reason.
  EXPECT_EQ(_lclose(f), HFILE_ERROR);
  EXPECT_EQ(_lread(f, buf, 3), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lread(HFILE_ERROR, buf, 3), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lwrite(12345, "x", 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(ReadFile("f.dat"), "abc");
}

TEST(FileIo, ReadLooksInWorkingFolderThenDataFolder) {
  WriteFile("data/mgunit.dat", "shipped");
  WriteFile("data/ScenData/Win41.DAT", "scenario");
  // The final 1 overwrites any value already set, so the lookup uses this test's folder.
  setenv("MOSSGROVE_DATA_DIR", (fs::current_path() / "data").c_str(), 1);
  EXPECT_EQ(ReadThroughHandle("MGUNIT.DAT"), "shipped");
  EXPECT_EQ(ReadThroughHandle("ScenData\\Win41.DAT"), "scenario");
  WriteFile("mgunit.dat", "local");
  // The data folder still has its own copy, so this shows that the working folder is searched
  // first.
  EXPECT_EQ(ReadThroughHandle("mgunit.dat"), "local");
  // Creating always writes in the working folder.
  EXPECT_FALSE(CreateWithContents("ScenData\\Win41.DAT", "mine"));  // no such folder here
  // The name resolves to the shipped file when read, yet creating it must replace only the local
  // one.
  ASSERT_TRUE(CreateWithContents("mgunit.dat", "mine"));
  EXPECT_EQ(ReadFile("data/mgunit.dat"), "shipped");
}

TEST(FileIo, ReadFoldersEndBesideTheProgramAndInTheSharedFolder) {
  setenv("MOSSGROVE_DATA_DIR", "/some/data", 1);
  const auto folders = platform::ReadFolders();
  // The four are the working folder (an empty string), the environment's folder, the program's own
  // and the shared one. More may stand between the last two.
  ASSERT_GE(folders.size(), 4u);
  EXPECT_EQ(folders[0], "");
  EXPECT_EQ(folders[1], "/some/data");
  // /proc/self/exe is a link to the running program; canonical follows it so that the real folder
  // is compared.
  EXPECT_EQ(fs::path(folders[2]), fs::canonical("/proc/self/exe").parent_path());
  // "/share/mossgrove" has 16 characters, so only the end of the path is checked, whatever prefix
  // comes before it.
  EXPECT_EQ(folders.back().substr(folders.back().size() - 16), "/share/mossgrove");
}

TEST(FileIo, CreatedFileReplacesTheOldOneOnlyAtTheClose) {
  WriteFile("game.mg", "old game");
  HFILE f = _lcreat("game.mg", 0);
  ASSERT_NE(f, HFILE_ERROR);
  ASSERT_EQ(_lwrite(f, "new ", 4), 4u);
  ASSERT_EQ(_lwrite(f, "game", 4), 4u);
  EXPECT_EQ(ReadFile("game.mg"), "old game");  // still the last good one
  // The bytes are on disk before the close, so a crash here would leave a .tmp file but not harm
  // the old game.
  EXPECT_EQ(ReadFile("game.mg.tmp"), "new game");
  ASSERT_EQ(_lclose(f), 0);
  EXPECT_EQ(ReadFile("game.mg"), "new game");
  EXPECT_FALSE(Exists("game.mg.tmp"));
}

TEST(FileIo, CreateReplacesTheFileOfTheNameInAnotherCase) {
  WriteFile("Game.MG", "old");
  ASSERT_TRUE(CreateWithContents("game.mg", "new"));
  // The replaced file keeps its old spelling. A second file differing only in case would make
  // later lookups ambiguous.
  EXPECT_EQ(ReadFile("Game.MG"), "new");
  EXPECT_FALSE(Exists("game.mg"));
}

TEST(FileIo, CreateKeepsTheModeOfTheFileItReplaces) {
  WriteFile("setup.ger", "old");
  // Read and write for the owner alone; a new file made with usual defaults would often be
  // readable by others.
  fs::permissions("setup.ger", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(CreateWithContents("setup.ger", "new"));
  // The mask drops bits outside the permission set before comparing.
  EXPECT_EQ(fs::status("setup.ger").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(FileIo, CreateInMissingFolderFails) {
  EXPECT_EQ(_lcreat("NoSuchFolder\\game.mg", 0), HFILE_ERROR);
  EXPECT_EQ(_lcreat("", 0), HFILE_ERROR);
  fs::create_directories("taken");
  EXPECT_EQ(_lcreat("taken", 0), HFILE_ERROR);  // a folder is in the way
}

TEST(FileIo, ATemporaryFileLeftByAnInterruptedWrite) {
  WriteFile("first.mg.tmp", "half a firs");
  EXPECT_EQ(ReadThroughHandle("first.mg"), "<no handle>");  // only a stale file: no game yet
  WriteFile("game.mg", "good");
  WriteFile("game.mg.tmp", "half a gam");
  WriteFile("victim", "untouched");
  EXPECT_EQ(ReadThroughHandle("game.mg"), "good");  // the stale file is not mistaken for the game
  // A leftover .tmp must not block the next save; it is replaced and gone after the close.
  ASSERT_TRUE(CreateWithContents("game.mg", "better"));
  EXPECT_EQ(ReadFile("game.mg"), "better");
  EXPECT_FALSE(Exists("game.mg.tmp"));
  // A stale temporary name that is a link is removed, not followed.
  fs::create_symlink("victim", "game.mg.tmp");
  ASSERT_TRUE(CreateWithContents("game.mg", "best"));
  // Writing through the link would have put "best" into victim.
  EXPECT_EQ(ReadFile("victim"), "untouched");
  EXPECT_EQ(ReadFile("game.mg"), "best");
}

TEST(FileIo, ShortWriteKeepsTheLastGoodFile) {
  WriteFile("game.mg", "the last good game");
  // By default this signal ends the process when a write passes the size limit; ignored, the write
  // fails with an error instead.
  std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard one stays unlimited, so the soft limit can be raised
  // again below.
  rlimit limit{10, RLIM_INFINITY};  // the disk is full after 10 bytes
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  HFILE f = _lcreat("game.mg", 0);
  ASSERT_NE(f, HFILE_ERROR);
  // 10 of the 16 bytes fit, so the count is short; the next write has no room at all and returns
  // the error value.
  EXPECT_EQ(_lwrite(f, "0123456789abcdef", 16), 10u);
  EXPECT_EQ(_lwrite(f, "more", 4), static_cast<UINT>(HFILE_ERROR));
  // The close must fail as well: it is the last point at which a caller learns that the new file
  // was not put in place.
  EXPECT_EQ(_lclose(f), HFILE_ERROR);
  // The limit holds for the whole process, so it is lifted before later tests write files.
  limit.rlim_cur = RLIM_INFINITY;
  setrlimit(RLIMIT_FSIZE, &limit);
  EXPECT_EQ(ReadFile("game.mg"), "the last good game");
  EXPECT_FALSE(Exists("game.mg.tmp"));
}

TEST(FileIo, DiscardedFileKeepsTheLastGoodOne) {
  WriteFile("moves.mov", "the last good move");
  HFILE f = _lcreat("moves.mov", 0);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "half a move", 11), 11u);
  // Discarding takes the place of the close: it frees the handle and removes the temporary file
  // without touching moves.mov.
  EXPECT_TRUE(platform::DiscardFile(f));
  EXPECT_EQ(ReadFile("moves.mov"), "the last good move");
  EXPECT_FALSE(Exists("moves.mov.tmp"));
  EXPECT_FALSE(platform::DiscardFile(f)) << "the handle is gone";
  EXPECT_EQ(_lclose(f), HFILE_ERROR);
}

TEST(FileIo, EmptyCreatedFileIsStillAFile) {
  WriteFile("game.mg", "old");
  HFILE f = _lcreat("game.mg", 0);
  ASSERT_NE(f, HFILE_ERROR);
  // No write was made, yet the close still replaces the old contents with an empty file.
  ASSERT_EQ(_lclose(f), 0);
  EXPECT_EQ(ReadFile("game.mg"), "");
}

TEST(FileIo, FileStillOpenAtExitIsDiscarded) {
  WriteFile("game.mg", "good");
  WriteFile("moves.mov", "sent");
  // The clean-up happens at process exit, so a child process does the exiting and the parent
  // inspects the folder afterwards.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HFILE f = _lcreat("game.mg", 0);
    _lwrite(f, "unfinished", 10);
    // Leaves a read handle open as well, so the exit hook meets both kinds.
    HFILE r = _lopen("moves.mov", OF_READ);
    // std::exit runs the registered exit handlers, which _exit would skip. Code 3 tells the parent
    // that the read handle did not open.
    std::exit(r == HFILE_ERROR ? 3 : 0);  // the exit hook runs
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Rules out a child killed by a signal, for which WEXITSTATUS has no meaning.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile("game.mg"), "good");
  EXPECT_FALSE(Exists("game.mg.tmp"));
}

TEST(FileIo, DiscardOpenFilesClosesEverything) {
  WriteFile("in.dat", "abc");
  HFILE in = _lopen("in.dat", OF_READ);
  HFILE out = _lcreat("out.dat", 0);
  ASSERT_NE(in, HFILE_ERROR);
  ASSERT_NE(out, HFILE_ERROR);
  ASSERT_EQ(_lwrite(out, "x", 1), 1u);
  // Both handles become invalid, and out.dat never appears because its temporary file was not put
  // in place.
  platform::DiscardOpenFiles();
  EXPECT_FALSE(Exists("out.dat"));
  EXPECT_FALSE(Exists("out.dat.tmp"));
  EXPECT_EQ(_lclose(in), HFILE_ERROR);
  EXPECT_EQ(_lclose(out), HFILE_ERROR);
}

TEST(FileIo, ReadFileContentsTellsMissingFromUnreadable) {
  std::string text;
  EXPECT_EQ(platform::ReadFileContents("none", 100, &text), platform::FileRead::Missing);
  WriteFile("big", std::string(101, 'x'));
  // The limit is inclusive: 101 bytes fail against 100 but pass against 101 below.
  EXPECT_EQ(platform::ReadFileContents("big", 100, &text), platform::FileRead::Failed);
  fs::create_directories("dir");
  // A folder exists, so it counts as Failed, not Missing; a caller can then treat only a true
  // absence as nothing saved yet.
  EXPECT_EQ(platform::ReadFileContents("dir", 100, &text), platform::FileRead::Failed);
  EXPECT_EQ(platform::ReadFileContents("big", 101, &text), platform::FileRead::Ok);
  EXPECT_EQ(text.size(), 101u);
}

}  // namespace
