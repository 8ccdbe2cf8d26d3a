// The program itself, headless: SIGTERM (a session logging out) and SIGINT end it as a confirmed exit
// does, with exit code 0 and the INI file written, not by the signal and not by a question; also while
// a box of a game stands open.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "model/SaveGame.h"
#include "platform/sys/FileIo.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TwoCopies.h"

namespace {

// True once the process blocks `sig`: from then on the signal is the program's to take.
bool Blocks(pid_t pid, int sig) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigBlk:", 0) != 0) continue;
    const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
    return (mask >> (sig - 1)) & 1u;
  }
  return false;
}

TEST(EndSignal, EndsTheProgramAsAConfirmedExitDoes) {
  for (int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    const std::filesystem::path dir = mgtest::WorkDir() / (sig == SIGTERM ? "term" : "int");
    std::filesystem::create_directories(dir);
    const std::string data = mgtest::DataDir().string();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("MOSSGROVE_DATA_DIR", data.c_str(), 1);
      execl(MG_PROGRAM, MG_PROGRAM, "--headless", "--dir", dir.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Wait until the program has taken the signal over (or has ended without it); the bound only
    // keeps a program that never takes it from hanging the test.
    int status = 0;
    bool ended = false, taken = false;
    for (int i = 0; i < 30000 && !taken && !ended; ++i) {
      taken = Blocks(pid, sig);
      if (!taken && waitpid(pid, &status, WNOHANG) == pid) ended = true;
      if (!taken && !ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(ended) << "the program ended by itself";
    if (!taken) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      FAIL() << "the program never took the signal over";
    }
    ASSERT_EQ(kill(pid, sig), 0);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "mossgrov.ini"));
  }
}

}  // namespace

namespace {

using Clock = std::chrono::steady_clock;

std::string Value(const std::string& answer) { return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : ""; }

std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A box the player has open when the session ends: the menu command that opens it, and its caption.
struct OpenBox {
  const char* Name;
  int Command;
  const char* Caption;
};
void PrintTo(const OpenBox& b, std::ostream* os) { *os << b.Name; }

class EndSignalInABox : public testing::TestWithParam<OpenBox> {};

// A Solitaire game saved and going on; a modal box open in it. SIGTERM ends the program at once with
// exit code 0 and the INI file written, the box's loop given up; the last saved game is the same
// file, whole, as before the signal (nothing is saved on the way out).
TEST_P(EndSignalInABox, EndsTheProgramAndKeepsTheLastSave) {
  const OpenBox& row = GetParam();
  // Every phase's end saves the game, so a save on the way out would be seen.
  std::filesystem::create_directories(mgtest::WorkDir() / row.Name);
  mgtest::WriteFile(mgtest::WorkDir() / row.Name / "mossgrov.ini", "[Preferences]\nAutoSaveGame=1\n");
  mgtest::Copy c(MG_PLAYED_PROGRAM, row.Name, 3, {"--end-signals"});
  ASSERT_TRUE(c.Running());
  const std::string startup = Value(c.Ask("waitbox 20000 Startup Options"));
  ASSERT_FALSE(startup.empty());
  for (int id : {105, 108})  // Solitaire, Summer 41
    ASSERT_EQ(c.Ask("check " + Value(c.Ask("child " + startup + " " + std::to_string(id)))), "ok") << id;
  ASSERT_EQ(c.Ask("press " + startup + " Ok"), "ok");
  // Played until the game has been saved and its first turn is under way.
  const auto saved = c.Dir() / "saved.mg";
  std::string played;
  for (int i = 0; i < 40 && !(mgtest::Exists(saved) && played.find("Movement") != std::string::npos); ++i) {
    const std::string answer = c.Ask("play 3 1000", 60000);
    ASSERT_EQ(answer.rfind("ok busy", 0), 0u) << answer;
    played += answer;
  }
  ASSERT_TRUE(mgtest::Exists(saved)) << played;
  ASSERT_EQ(c.Ask("realboxes"), "ok");
  ASSERT_EQ(c.Ask("menu " + Value(c.Ask("frame")) + " " + std::to_string(row.Command)), "ok");
  const std::string box = Value(c.Ask(std::string("box ") + row.Caption));
  ASSERT_FALSE(box.empty()) << "no box \"" << row.Caption << "\" open: " << c.Ask("box");
  const std::string before = Bytes(saved);
  // The INI file is written on the way out: gone now, it is back after the signal.
  std::filesystem::remove(c.Dir() / "mossgrov.ini");

  const auto sent = Clock::now();
  c.Signal(SIGTERM);
  // Asked without a turn of the program's window thread: it ends by itself.
  std::string running = "ok";
  while (running == "ok" && Clock::now() - sent < std::chrono::seconds(5)) {
    running = c.Ask("running");
    if (running == "ok") std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
  EXPECT_EQ(running, "error the program has ended") << "still running " << took << " ms after SIGTERM";
  EXPECT_EQ(c.Ask("waitend 1000"), "ok 0");
  EXPECT_EQ(c.Ask("quit"), "ok 0");
  EXPECT_EQ(c.Wait(), 0) << "the process's exit status";
  EXPECT_TRUE(mgtest::Exists(c.Dir() / "mossgrov.ini")) << "the INI file written at the end";

  // The last save: the same bytes, a whole saved game.
  ASSERT_TRUE(mgtest::Exists(saved));
  EXPECT_EQ(std::filesystem::file_size(saved), SaveGameSize);
  EXPECT_TRUE(Bytes(saved) == before) << "the saved game changed on the way out";
  const HFILE f = _lopen(saved.string().c_str(), OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_TRUE(LoadGameHeader(f).Ok());
  EXPECT_TRUE(SavedImageChecked(f));
  _lclose(f);
  for (const auto& e : std::filesystem::directory_iterator(c.Dir()))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path() << " left behind";
}

INSTANTIATE_TEST_SUITE_P(Boxes, EndSignalInABox,
                         testing::Values(OpenBox{"save_filename", 174, "Set Save Filename"},
                                         OpenBox{"quit_question", 173, "Verification"},
                                         OpenBox{"about", 171, "About MossGrove"}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
