// Two copies of the program as processes, driven through their line protocol: both open the same game
// and hold the same state, a copy that hangs is killed at its limit, and move files travel between
// their folders.
#include "tests/support/TwoCopies.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestFiles.h"

namespace {

using mgtest::Copy;

// "ok 123" -> "123".
std::string Value(const std::string& answer) { return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : ""; }

// The start-up's options: the buttons checked, then Ok.
void StartGame(Copy& c, std::initializer_list<int> buttons) {
  const std::string box = Value(c.Ask("waitbox 20000 Startup Options"));
  ASSERT_FALSE(box.empty());
  for (int id : buttons) {
    const std::string button = Value(c.Ask("child " + box + " " + std::to_string(id)));
    ASSERT_EQ(c.Ask("check " + button), "ok") << id;
  }
  ASSERT_EQ(c.Ask("press " + box + " Ok"), "ok");
}

// A new PBEM game of Summer 41 on a copy.
void NewPbemGame(Copy& c, int sideButton) { StartGame(c, {101, 104, sideButton, 108}); }

// Presses a box's button once the box is up.
void Answer(Copy& c, const std::string& caption, const std::string& button) {
  const std::string box = Value(c.Ask("waitbox 20000 " + caption));
  ASSERT_FALSE(box.empty()) << caption;
  ASSERT_EQ(c.Ask("press " + box + " " + button), "ok") << caption;
}

// The board in the digest: hexes, stacks, units and sides. In PBEM the copy that performs a phase and
// the copy that replays it are at different steps, and the performer may have begun the next turn.
std::string Board(Copy& c) {
  std::string d = c.Ask("state");
  const auto at = d.find(" date=");
  return at == std::string::npos ? d : d.substr(0, at);
}

// Ends phase after phase (the placeholders of the phases still to come) until the box is up.
void EndPhasesUntilBox(Copy& c, const std::string& caption) {
  const std::string frame = Value(c.Ask("frame"));
  for (int i = 0; i < 8; ++i) {
    if (!Value(c.Ask("box " + caption)).empty()) return;
    ASSERT_EQ(c.Ask("menu " + frame + " 250"), "ok");
    c.Ask("advance 3000");
  }
  FAIL() << "no " << caption;
}

void EndPhaseAt(Copy& c, int step) {
  ASSERT_EQ(c.Ask("waitstep 20000 " + std::to_string(step)), "ok");
  const std::string frame = Value(c.Ask("frame"));
  ASSERT_EQ(c.Ask("menu " + frame + " 250"), "ok");
}

TEST(TwoCopies, BothOpenTheSameGameAndAgree) {
  Copy ivan(MG_PROGRAM, "Ivan", 7), hans(MG_PROGRAM, "Hans", 7);
  StartGame(ivan, {101, 105, 106, 116});  // a new Solitaire campaign
  StartGame(hans, {101, 105, 106, 116});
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

TEST(TwoCopies, ClocksMoveTogetherWhenNothingIsInTransit) {
  Copy ivan(MG_PROGRAM, "Ivan", 3), hans(MG_PROGRAM, "Hans", 3);
  mgtest::AskBoth(ivan, "waitwin 20000 MossGrove", hans, "waitwin 20000 MossGrove");
  EXPECT_EQ(ivan.Ask("frames"), "ok 0 0") << "no link, nothing sent";
  const auto [a0, b0] = mgtest::AskBoth(ivan, "now", hans, "now");
  EXPECT_TRUE(mgtest::AdvanceTogether(ivan, hans, 1050));
  const auto [a1, b1] = mgtest::AskBoth(ivan, "now", hans, "now");
  EXPECT_EQ(std::stoll(Value(a1)) - std::stoll(Value(a0)), 1050);
  EXPECT_EQ(std::stoll(Value(b1)) - std::stoll(Value(b0)), 1050);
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

// A new PBEM game as far as the phases built so far go: the first deployer's run writes its move file
// and saved game; the file goes to the second deployer, whose run replays it and agrees.
TEST(TwoCopiesPbem, NewGameThroughTheFirstRuns) {
  // It ends each phase at once, as it could while deployment and production changed nothing; the
  // real phases want their units placed first, which the scripted player does only in process yet.
  GTEST_SKIP() << "needs the scripted player over the line protocol";
  Copy ivan(MG_PROGRAM, "Ivan", 11), hans(MG_PROGRAM, "Hans", 12);
  NewPbemGame(ivan, 106);  // Soviet: deploys first
  {
    const std::string name = Value(ivan.Ask("waitbox 20000"));
    ASSERT_FALSE(name.empty());
    ASSERT_EQ(ivan.Ask("setedit " + Value(ivan.Ask("child " + name + " 162")) + " Hans"), "ok");
    ASSERT_EQ(ivan.Ask("press " + name + " OK"), "ok");
  }
  // Deployment, then production (the step to resume at is set before each window opens).
  EndPhaseAt(ivan, 7);
  ASSERT_EQ(ivan.Ask("waitstep 20000 30"), "ok");
  const std::string deployed = Board(ivan);
  EndPhasesUntilBox(ivan, "Enter Save Game Filename");
  Answer(ivan, "Enter Save Game Filename", "OK");
  ASSERT_FALSE(Value(ivan.Ask("waitbox 20000 End of Move")).empty());
  const std::string moveFile = Value(ivan.Ask("movefile"));
  ASSERT_EQ(moveFile.size(), 12u) << moveFile;
  Answer(ivan, "End of Move", "OK");
  EXPECT_EQ(ivan.Ask("waitend 20000"), "ok 0");
  EXPECT_TRUE(mgtest::Exists(ivan.Dir() / moveFile));
  EXPECT_FALSE(mgtest::Exists(ivan.Dir() / (moveFile + ".tmp")));

  ASSERT_TRUE(mgtest::Mail(ivan, hans, moveFile));
  NewPbemGame(hans, 107);  // German: deploys second and picks the first move file
  Answer(hans, "PBEM Mode", "OK");
  {
    const std::string open = Value(hans.Ask("waitbox 20000 Open"));
    ASSERT_FALSE(open.empty());
    ASSERT_EQ(hans.Ask("setedit " + Value(hans.Ask("child " + open + " 1152")) + " " + moveFile), "ok");
    ASSERT_EQ(hans.Ask("press " + open + " OK"), "ok");
  }
  // The replay of the first deployer's file ends in the second deployer's own deployment.
  ASSERT_EQ(hans.Ask("waitstep 20000 7"), "ok");
  EXPECT_EQ(Board(hans), deployed) << "the deployment as performed and as replayed";
  EndPhasesUntilBox(hans, "Enter Save Game Filename");
  Answer(hans, "Enter Save Game Filename", "OK");
  ASSERT_FALSE(Value(hans.Ask("waitbox 20000 End of Move")).empty());
  const std::string answerFile = Value(hans.Ask("movefile"));
  Answer(hans, "End of Move", "OK");
  EXPECT_EQ(hans.Ask("waitend 20000"), "ok 0");
  EXPECT_TRUE(mgtest::Exists(hans.Dir() / answerFile)) << answerFile;
}

}  // namespace
