// The program started on a faulty resource script stops at once with exit code 65 and says where
// and why, however the fault is made.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TestPaths.h"

namespace {

// Writes each faulty script as mossgrove.rc into an emptied folder, runs the built program on it
// through the shell, and checks the exit code and the captured stderr.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(ResourceScriptFault, StopsTheProgramWithTheFileLineAndReason) {
  struct Case {
    const char* what;
    std::string script;
    const char* said;  // what follows "mossgrove.rc:"
  };
  const Case cases[] = {
      {"a #define nested 30,000 parentheses deep",
       "\n#define A " + Repeat("(", 30000) + "1" + Repeat(")", 30000) + "\n", "2: expression nested too deeply"},
      {"a coordinate under a long chain of unary minus", "D DIALOG 0, 0, " + Repeat("-", 30000) + "10, 10\n",
       "1: expression nested too deeply"},
      {"a #define of a bare 0x", "#define A 0x\n", "1: bad hexadecimal number"},
  };
  const auto program = mgtest::BuildDir() / "app" / "mossgrove";
  ASSERT_TRUE(std::filesystem::exists(program)) << program;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = mgtest::WorkDir() / "game";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the script is fully written
    // before the program starts.
    std::ofstream(dir / "mossgrove.rc") << c.script;
    const auto err = mgtest::WorkDir() / "stderr.txt";
    const std::string command =
        "'" + program.string() + "' --headless --dir '" + dir.string() + "' </dev/null >/dev/null 2>'" + err.string() + "'";
    // system() returns a wait status, not the exit code, hence the macros below.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not end by itself: status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 65);
    std::stringstream said;
    said << std::ifstream(err).rdbuf();
    // The whole of stderr must match, so even one extra line of output fails the case.
    EXPECT_EQ(said.str(), std::string("mossgrove: mossgrove.rc:") + c.said + "\n");  // from the working folder
  }
}

}  // namespace
