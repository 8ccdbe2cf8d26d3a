// Two copies of the program as processes, driven through their line protocol: both open the same game
// and hold the same state, a copy that hangs is killed at its limit, and move files travel between
// their folders.
#include "tests/support/TwoCopies.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/app/support/CopyActions.h"
#include "tests/support/TestFiles.h"

namespace {

using mgtest::Answer;
using mgtest::Copy;
using mgtest::DeployFromSetupFile;
using mgtest::Value;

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
void NewPbemGame(Copy& c, int sideButton) {
  StartGame(c, {101, 104, sideButton, 108});
}

// Ends phase after phase until the box is up. A combat phase without battles says so in its own box,
// which the player answers; the phase ends with it.
void EndPhasesUntilBox(Copy& c, const std::string& caption) {
  const std::string frame = Value(c.Ask("frame"));
  for (int i = 0; i < 16; ++i) {
    if (!Value(c.Ask("box " + caption)).empty()) return;
    // A question at a phase's end ("Entered all reinforcements?" and the like) is answered yes.
    if (const std::string ask = Value(c.Ask("box Verification")); !ask.empty()) {
      ASSERT_EQ(c.Ask("press " + ask + " Yes"), "ok");
      c.Ask("advance 3000");
      continue;
    }
    const std::string none = Value(c.Ask("box Combat Phase"));
    if (!none.empty()) {
      ASSERT_EQ(c.Ask("boxtext " + none), "ok No battles this turn");
      ASSERT_EQ(c.Ask("press " + none + " OK"), "ok");
      c.Ask("advance 3000");
      continue;
    }
    ASSERT_EQ(c.Ask("menu " + frame + " 250"), "ok");
    c.Ask("advance 3000");
  }
  const std::string b = Value(c.Ask("box"));
  FAIL() << "no " << caption << "; step " << c.Ask("step") << " box "
         << (b.empty() ? "" : c.Ask("text " + b) + " " + c.Ask("boxtext " + b));
}

// The hexes and stacks of the digest: where every unit stands.
std::string Placements(Copy& c) {
  const std::string d = c.Ask("state");
  const auto at = d.find(" units=");
  return at == std::string::npos ? d : d.substr(0, at);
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

// A new PBEM game through its first three runs: the first deployer's run writes its move file and saved
// game; the file goes to the second deployer, whose run replays it and agrees, deploys and plays his
// player-turn; his file goes back to the first deployer, whose resumed run replays it and agrees.
TEST(TwoCopiesPbem, NewGameThroughTheFirstRuns) {
  Copy ivan(MG_PROGRAM, "Ivan", 11), hans(MG_PROGRAM, "Hans", 12);
  NewPbemGame(ivan, 106);  // Soviet: deploys first
  {
    const std::string name = Value(ivan.Ask("waitbox 20000"));
    ASSERT_FALSE(name.empty());
    ASSERT_EQ(ivan.Ask("setedit " + Value(ivan.Ask("child " + name + " 162")) + " Hans"), "ok");
    ASSERT_EQ(ivan.Ask("press " + name + " OK"), "ok");
  }
  // Deployment from a set-up file, then production (the step to resume at is set before each window
  // opens).
  DeployFromSetupFile(ivan, 7, 1941, SeasonSummer, SideSoviet);
  ASSERT_EQ(ivan.Ask("waitstep 20000 30"), "ok");
  const std::string deployed = Placements(ivan);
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
  // The replay of the first deployer's file runs in the second deployer's own deployment, one record a
  // tick; then every unit stands where the first deployer put it (the other side's production points
  // and the panel's slots of units still to place are each copy's own).
  ASSERT_EQ(hans.Ask("waitstep 20000 7"), "ok");
  hans.Ask("advance 5000");
  EXPECT_EQ(Placements(hans), deployed) << "the deployment as performed and as replayed";
  // Then his own deployment from his set-up file and, as he moves first, his player-turn, to its move
  // file.
  ASSERT_NO_FATAL_FAILURE(DeployFromSetupFile(hans, -1, 1941, SeasonSummer, SideGerman));
  ASSERT_NO_FATAL_FAILURE(EndPhasesUntilBox(hans, "Enter Save Game Filename"));
  ASSERT_NO_FATAL_FAILURE(Answer(hans, "Enter Save Game Filename", "OK"));
  ASSERT_FALSE(Value(hans.Ask("waitbox 20000 End of Move")).empty());
  const std::string hansFile = Value(hans.Ask("movefile"));
  ASSERT_EQ(hansFile.size(), 12u) << hansFile;
  ASSERT_TRUE(mgtest::Mail(hans, ivan, hansFile)) << "written before the player is told to send it";

  // The first deployer resumes his game, which replays the second deployer's file: both boards agree
  // (the German copy still shows its last box).
  Copy ivan2(MG_PROGRAM, "Ivan", 13);
  ASSERT_NO_FATAL_FAILURE(StartGame(ivan2, {102, 104}));  // Resume, PBEM
  {
    const std::string open = Value(ivan2.Ask("waitbox 20000 Open"));
    ASSERT_FALSE(open.empty()) << ivan2.Ask("boxtext " + Value(ivan2.Ask("box")));
    ASSERT_EQ(
        ivan2.Ask("setedit " + Value(ivan2.Ask("child " + open + " 1152")) + " " + moveFile.substr(0, 3) + "-Hans.mg"),
        "ok");
    ASSERT_EQ(ivan2.Ask("press " + open + " OK"), "ok");
  }
  {
    // The resume message, modal in PBEM.
    const std::string box = Value(ivan2.Ask("waitbox 20000"));
    ASSERT_NE(ivan2.Ask("boxtext " + box).find("replay your / opponent's deployment"), std::string::npos);
    ASSERT_EQ(ivan2.Ask("press " + box + " OK"), "ok");
  }
  // The replay of the German player-turn runs on its own (one record a tick) into the supply phase
  // after it; the board is then the German copy's. That copy keeps no production points of the other
  // side: it only applied the Soviet production it was told.
  for (int i = 0; i < 400 && ivan2.Ask("step") != "ok 27"; ++i) ivan2.Ask("advance 100");
  ASSERT_EQ(ivan2.Ask("step"), "ok 27");
  const std::string soviet = mgtest::DumpField(ivan2, "sides", "0 ProdPoints");
  EXPECT_NE(soviet, "0000");
  EXPECT_EQ(mgtest::EveryDifference(ivan2, hans),
            "sides: 0 ProdPoints " + soviet + " <> 0 ProdPoints 0000\nstep: - GameStep 1b00 <> - GameStep 1f00\n")
      << "the German copy has ended its run (31)";
  Answer(hans, "End of Move", "OK");
  EXPECT_EQ(hans.Ask("waitend 20000"), "ok 0");
  EXPECT_TRUE(mgtest::Exists(hans.Dir() / hansFile));
  EXPECT_EQ(ivan2.Ask("quit"), "ok 0");
}

}  // namespace
