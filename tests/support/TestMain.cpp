// Every test case runs in its own working folder, <build>/test-work/<Suite>.<Case>/, emptied when the
// case starts, so files a case writes never meet another case's. MG_TEST_WORK puts the folders under
// another root, so that two runs of the same case (a long game played twice) can go side by side.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/TestPaths.h"

namespace {

class WorkFolder : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& info) override {
    std::string name = std::string(info.test_suite_name()) + "." + info.name();
    for (char& c : name)
      if (c == '/') c = '_';
    const char* root = std::getenv("MG_TEST_WORK");
    auto dir = (root && *root ? std::filesystem::path(root) : mgtest::BuildDir() / "test-work") / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
  }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The data files the build made are found as they are beside an installed program.
  setenv("MOSSGROVE_DATA_DIR", mgtest::DataDir().c_str(), 0);
  testing::UnitTest::GetInstance()->listeners().Append(new WorkFolder);
  return RUN_ALL_TESTS();
}
