// The program itself, headless: SIGTERM (a session logging out) and SIGINT end it as a confirmed exit
// does, with exit code 0 and the INI file written, not by the signal and not by a question.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/TestPaths.h"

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
