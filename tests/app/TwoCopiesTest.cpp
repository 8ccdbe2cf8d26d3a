// Two copies of the program as processes, driven through their line protocol: both open the same game
// and hold the same state, a copy that hangs is killed at its limit, and move files travel between
// their folders.
#include "tests/support/TwoCopies.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestFiles.h"

namespace {

using mgtest::Copy;

TEST(TwoCopies, BothOpenTheSameGameAndAgree) {
  Copy ivan(MG_PROGRAM, "Ivan", 7), hans(MG_PROGRAM, "Hans", 7);
  const auto [a, b] = mgtest::AskBoth(ivan, "waitwin 20000 MossGrove", hans, "waitwin 20000 MossGrove");
  ASSERT_EQ(a.substr(0, 3), "ok ") << a;
  ASSERT_EQ(b.substr(0, 3), "ok ") << b;
  mgtest::AskBoth(ivan, "idle", hans, "idle");
  EXPECT_EQ(mgtest::CompareCopies(ivan, hans), "");
  const std::string digest = ivan.Ask("state");
  for (const char* section : {"hexes=", "stacks=", "units=", "sides=", "date=", "step="})
    EXPECT_NE(digest.find(section), std::string::npos) << digest;
  EXPECT_EQ(ivan.Ask("state dump units").substr(0, 19), "ok 0,1 Side 0000 | ");
  EXPECT_EQ(ivan.Ask("state dump weather"), "error no section weather");
  EXPECT_EQ(ivan.Ask("quit"), "ok 0");
  EXPECT_EQ(ivan.Wait(), 0);
}

TEST(TwoCopies, CopyThatDoesNotAnswerInTimeIsKilled) {
  Copy ivan(MG_PROGRAM, "Ivan", 1);
  ASSERT_EQ(ivan.Ask("waitwin 20000 MossGrove").substr(0, 3), "ok ");
  EXPECT_EQ(ivan.Ask("waitbox 600000 Never", 500), "error hung");
  EXPECT_FALSE(ivan.Running());
  EXPECT_LT(ivan.Wait(), 0) << "killed";
  EXPECT_EQ(ivan.Ask("step"), "error not running");
}

TEST(TwoCopies, MoveFilesTravelBetweenTheFolders) {
  Copy ivan(MG_PROGRAM, "Ivan", 1), hans(MG_PROGRAM, "Hans", 1);
  mgtest::WriteFile(ivan.Dir() / "KQZ07104.mov", "a move");
  EXPECT_TRUE(mgtest::Mail(ivan, hans, "KQZ07104.mov"));
  EXPECT_EQ(mgtest::ReadFile(hans.Dir() / "KQZ07104.mov"), "a move");
  EXPECT_TRUE(mgtest::Exists(ivan.Dir() / "KQZ07104.mov")) << "the sender keeps his";
  EXPECT_FALSE(mgtest::Mail(hans, ivan, "none.mov"));
}

TEST(TwoCopies, FirstDifferenceNamesTheRecordAndField) {
  EXPECT_EQ(mgtest::FirstDifference({"0,1 Side 0000", "0,1 Steps 0300"}, {"0,1 Side 0000", "0,1 Steps 0200"}),
            "0,1 Steps 0300 <> 0,1 Steps 0200");
  EXPECT_EQ(mgtest::FirstDifference({"a"}, {"a"}), "");
  EXPECT_EQ(mgtest::FirstDifference({"a"}, {"a", "b"}), "the dumps hold 1 and 2 fields");
}

}  // namespace
