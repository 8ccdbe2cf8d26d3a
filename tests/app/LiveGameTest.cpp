// Two copies of the program playing live over TCP on 127.0.0.1, host and join given on the command
// line: they meet, exchange the scenario and agree; chat goes both ways; the opponent quitting, killed
// or stopped is reported to the survivor within the silence time, and the survivor quits cleanly.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "tests/app/support/CopyActions.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TwoCopies.h"

namespace {

using mgtest::Copy;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using mgtest::ChooseSide;
using mgtest::Say;
using mgtest::Session;
using mgtest::SessionInfo;
using mgtest::Value;
using mgtest::WaitForChat;

// Moves both clocks together (never while a frame is in transit) until both copies are at the step.
bool BothAtStep(Copy& a, Copy& b, int step, int realMs = 60000) {
  const auto until = Clock::now() + std::chrono::milliseconds(realMs);
  const std::string want = "ok " + std::to_string(step);
  while (Clock::now() < until) {
    const auto [sa, sb] = mgtest::AskBoth(a, "step", b, "step");
    if (sa == want && sb == want) return true;
    if (!mgtest::AdvanceTogether(a, b, 100)) return false;
  }
  return false;
}

// Hans hosts on a free port and waits in "Remote Game"; Ivan joins him there. Both exchange the scenario
// and open the initial deployment (whose step to resume at is the save after it).
struct LiveGame {
  Copy Hans{MG_PROGRAM, "Hans", 21, {"--host", "127.0.0.1", "--port", "0"}};
  std::unique_ptr<Copy> Ivan;

  void Meet() {
    ChooseSide(Hans, 107);
    ASSERT_FALSE(Value(Hans.Ask("waitbox 20000 Remote Game")).empty()) << "the host waits for its opponent";
    const SessionInfo s = Session(Hans);
    ASSERT_GT(s.Port, 0);
    ASSERT_FALSE(s.Peer);
    Ivan = std::make_unique<Copy>(MG_PROGRAM, "Ivan", 22,
                                  std::vector<std::string>{"--join", "127.0.0.1", "--port", std::to_string(s.Port)});
    ChooseSide(*Ivan, 106);
    ASSERT_TRUE(BothAtStep(Hans, *Ivan, 1)) << Hans.Ask("comstats") << " / " << Ivan->Ask("comstats");
  }
};

// Both deploy at once, each as its own side's phasing player (until the turn begins); everything else
// is the same game.
void ExpectSameButPhasing(Copy& a, Copy& b) {
  std::istringstream diff(mgtest::CompareCopies(a, b));
  for (std::string line; std::getline(diff, line);)
    if (line.rfind("step: - PhasingSide", 0) != 0) ADD_FAILURE() << line;
}

TEST(LiveGame, HostAndJoinFromTheCommandLineExchangeTheScenarioAndAgree) {
  LiveGame g;
  ASSERT_NO_FATAL_FAILURE(g.Meet());
  EXPECT_TRUE(Session(g.Hans).Peer);
  EXPECT_TRUE(Session(*g.Ivan).Peer);
  ExpectSameButPhasing(g.Hans, *g.Ivan);
}

// Where a copy stands, for a failure's message.
std::string Stuck(Copy& c) {
  const std::string box = Value(c.Ask("box"));
  return c.Name() + ": " + c.Ask("step") + ", " + c.Ask("idle") + ", frames " + c.Ask("frames") + ", " +
         c.Ask("comstats") + (box.empty() ? "" : ", box " + c.Ask("text " + box) + ": " + c.Ask("boxtext " + box));
}

// Presses OK on the copy's box of that caption once it is up; a save's file dialog gets a name first.
void AnswerBox(Copy& c, const std::string& caption) {
  const std::string box = Value(c.Ask("waitbox 20000 " + caption));
  ASSERT_FALSE(box.empty()) << caption;
  if (caption == "Enter Save Game Filename") {
    ASSERT_EQ(c.Ask("setedit " + Value(c.Ask("child " + box + " 1152")) + " " + c.Name() + ".mg"), "ok");
  }
  ASSERT_EQ(c.Ask("press " + box + " OK"), "ok") << caption;
}

// Both copies agree once neither has work left nor a frame on its way.
std::string AgreeWhenSettled(LiveGame& g) {
  for (const auto until = Clock::now() + 20s; Clock::now() < until;) {
    const auto [ia, ib] = mgtest::AskBoth(g.Hans, "idle", *g.Ivan, "idle");
    const auto [fa, fb] = mgtest::AskBoth(g.Hans, "frames", *g.Ivan, "frames");
    std::istringstream a(Value(fa)), b(Value(fb));
    long sa = -1, ra = -1, sb = -2, rb = -2;
    a >> sa >> ra;
    b >> sb >> rb;
    if (ia == "ok" && ib == "ok" && sa == rb && sb == ra) return mgtest::EveryDifference(g.Hans, *g.Ivan);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return "never settled: " + Stuck(g.Hans) + " / " + Stuck(*g.Ivan);
}

// Moves both clocks until the copy shows the box; its handle, or "" after a minute of real time.
std::string WaitBoxTogether(Copy& on, LiveGame& g, const std::string& caption) {
  for (const auto until = Clock::now() + 60s; Clock::now() < until;) {
    if (std::string box = Value(on.Ask("box " + caption)); !box.empty()) return box;
    if (!mgtest::AdvanceTogether(g.Hans, *g.Ivan, 100)) return "";
  }
  return "";
}

// The phasing copy ends its HQ activation at once (no HQ activated: no movement or mobilization), and
// its combat phase has no battles.
void PlayerTurnWithoutActions(Copy& phasing, LiveGame& g) {
  ASSERT_TRUE(BothAtStep(g.Hans, *g.Ivan, 16)) << Stuck(g.Hans) << " / " << Stuck(*g.Ivan);
  // A box of the weather may still stand on a copy.
  for (Copy* c : {&g.Hans, g.Ivan.get()})
    if (const std::string box = Value(c->Ask("box")); !box.empty()) {
      ASSERT_NE(c->Ask("boxtext " + box).find("Weather is"), std::string::npos) << Stuck(*c);
      ASSERT_EQ(c->Ask("press " + box + " OK"), "ok");
    }
  ASSERT_EQ(phasing.Ask("menu " + Value(phasing.Ask("frame")) + " 250"), "ok");
  const std::string ask = WaitBoxTogether(phasing, g, "Verification");
  ASSERT_FALSE(ask.empty()) << Stuck(phasing);
  EXPECT_EQ(phasing.Ask("boxtext " + ask), "ok Activation complete?");
  ASSERT_EQ(phasing.Ask("press " + ask + " Yes"), "ok");
  const std::string none = WaitBoxTogether(phasing, g, "Combat Phase");
  ASSERT_FALSE(none.empty()) << Stuck(g.Hans) << " / " << Stuck(*g.Ivan);
  EXPECT_EQ(phasing.Ask("boxtext " + none), "ok No battles this turn");
  ASSERT_EQ(phasing.Ask("press " + none + " OK"), "ok");
}

// The copy ends its own production, segment by segment, answering each question yes.
void EndProduction(Copy& c, LiveGame& g) {
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(mgtest::AdvanceTogether(g.Hans, *g.Ivan, 200)) << Stuck(g.Hans) << " / " << Stuck(*g.Ivan);
    if (const std::string ask = Value(c.Ask("box Verification")); !ask.empty()) {
      ASSERT_EQ(c.Ask("press " + ask + " Yes"), "ok");
      continue;
    }
    if (c.Ask("step") != "ok 15") return;
    if (const std::string box = Value(c.Ask("box")); !box.empty()) FAIL() << Stuck(c);
    ASSERT_EQ(c.Ask("menu " + Value(c.Ask("frame")) + " 250"), "ok");
  }
}

// As far as the phases go without a player's choice: the deployment, the save after it (each copy saves
// and waits for the other's), the weather of the first turn, both player-turns without an HQ activated
// or a battle, the supply checks, the next turn's weather and both productions at once; the copies
// agree after the deployment and at the opening of each player-turn.
TEST(LiveGame, TheFirstTurnAsFarAsThePhasesGo) {
  LiveGame g;
  ASSERT_NO_FATAL_FAILURE(g.Meet());
  // The deploy-order box of a live game goes by itself after six seconds.
  for (Copy* c : {&g.Hans, g.Ivan.get()})
    EXPECT_NE(c->Ask("boxtext " + Value(c->Ask("box"))).find("As the "), std::string::npos);
  ASSERT_TRUE(mgtest::AdvanceTogether(g.Hans, *g.Ivan, 6500));
  for (Copy* c : {&g.Hans, g.Ivan.get()}) ASSERT_EQ(c->Ask("box"), "none") << c->Name();
  // Both deploy at once, each its whole side from a set-up file; the first deployer (Soviet) ends first,
  // and the second cannot end before he hears of it ("Other side now completed"). Each copy takes the
  // other's set-up before the end that follows it.
  const auto settle = [&] { return mgtest::AdvanceTogether(g.Hans, *g.Ivan, 500); };
  ASSERT_NO_FATAL_FAILURE(mgtest::LoadSetupFile(*g.Ivan, -1, 1941, SeasonSummer, SideSoviet));
  ASSERT_TRUE(settle()) << Stuck(g.Hans) << " / " << Stuck(*g.Ivan);
  ASSERT_NO_FATAL_FAILURE(mgtest::EndDeployment(*g.Ivan));
  ASSERT_TRUE(settle()) << Stuck(g.Hans) << " / " << Stuck(*g.Ivan);
  ASSERT_NO_FATAL_FAILURE(mgtest::LoadSetupFile(g.Hans, -1, 1941, SeasonSummer, SideGerman));
  ASSERT_TRUE(settle()) << Stuck(g.Hans) << " / " << Stuck(*g.Ivan);
  ASSERT_NO_FATAL_FAILURE(mgtest::EndDeployment(g.Hans));
  // Each copy asks for its save's name once it hears that the other is done too; both deployments
  // stand on both boards then, before the turn begins.
  for (const auto until = Clock::now() + 60s; Clock::now() < until;) {
    const auto [a, b] =
        mgtest::AskBoth(g.Hans, "box Enter Save Game Filename", *g.Ivan, "box Enter Save Game Filename");
    if (!Value(a).empty() && !Value(b).empty()) break;
    ASSERT_TRUE(mgtest::AdvanceTogether(g.Hans, *g.Ivan, 100)) << Stuck(g.Hans) << " / " << Stuck(*g.Ivan);
  }
  ExpectSameButPhasing(g.Hans, *g.Ivan);
  ASSERT_NO_FATAL_FAILURE(AnswerBox(g.Hans, "Enter Save Game Filename"));
  ASSERT_NO_FATAL_FAILURE(AnswerBox(*g.Ivan, "Enter Save Game Filename"));
  EXPECT_TRUE(mgtest::Exists(g.Hans.Dir() / "Hans.mg"));
  EXPECT_TRUE(mgtest::Exists(g.Ivan->Dir() / "Ivan.mg"));
  // The weather, rolled on one copy and shown with the date and who moves first.
  std::string weather;
  const auto until = Clock::now() + 60s;
  while (weather.empty() && Clock::now() < until) {
    ASSERT_TRUE(mgtest::AdvanceTogether(g.Hans, *g.Ivan, 100));
    for (Copy* c : {&g.Hans, g.Ivan.get()}) {
      const std::string box = Value(c->Ask("box"));
      if (box.empty()) continue;
      weather = c->Ask("boxtext " + box);
      ASSERT_EQ(c->Ask("press " + box + " OK"), "ok");
    }
  }
  EXPECT_NE(weather.find("Weather is"), std::string::npos) << weather;
  // Both open the first phase of the player-turn (HQ activation) and agree.
  ASSERT_TRUE(BothAtStep(g.Hans, *g.Ivan, 16)) << g.Hans.Ask("step") << " / " << g.Ivan->Ask("step");
  EXPECT_EQ(AgreeWhenSettled(g), "");
  // The German player-turn: he activates no HQ, so there is no movement; no battles; the supply check
  // runs by itself. Then the Soviet player-turn opens its HQ activation on both copies, which agree.
  ASSERT_NO_FATAL_FAILURE(PlayerTurnWithoutActions(g.Hans, g));
  ASSERT_TRUE(BothAtStep(g.Hans, *g.Ivan, 16)) << Stuck(g.Hans) << " / " << Stuck(*g.Ivan);
  EXPECT_EQ(AgreeWhenSettled(g), "");
  // The Soviet player-turn, the same; the turn ends, the next begins with its weather and production,
  // both sides at once (each copy its own side).
  ASSERT_NO_FATAL_FAILURE(PlayerTurnWithoutActions(*g.Ivan, g));
  for (const auto until = Clock::now() + 60s;;) {
    ASSERT_LT(Clock::now(), until) << Stuck(g.Hans) << " / " << Stuck(*g.Ivan);
    ASSERT_TRUE(mgtest::AdvanceTogether(g.Hans, *g.Ivan, 100)) << Stuck(g.Hans) << " / " << Stuck(*g.Ivan);
    for (Copy* c : {&g.Hans, g.Ivan.get()})
      if (const std::string box = Value(c->Ask("box")); !box.empty()) {
        EXPECT_NE(c->Ask("boxtext " + box).find("Weather is"), std::string::npos) << Stuck(*c);
        ASSERT_EQ(c->Ask("press " + box + " OK"), "ok");
      }
    const auto [sa, sb] = mgtest::AskBoth(g.Hans, "step", *g.Ivan, "step");
    if (sa == "ok 15" && sb == "ok 15") break;
  }
  ASSERT_NO_FATAL_FAILURE(EndProduction(g.Hans, g));
  ASSERT_NO_FATAL_FAILURE(EndProduction(*g.Ivan, g));
  // The first player-turn of the second turn opens on both copies. They agree but for the production
  // points: each copy keeps its own side's, and none of the other side's (it applies what it is told).
  ASSERT_TRUE(BothAtStep(g.Hans, *g.Ivan, 16)) << Stuck(g.Hans) << " / " << Stuck(*g.Ivan);
  const std::string soviet = mgtest::DumpField(*g.Ivan, "sides", "0 ProdPoints");
  const std::string german = mgtest::DumpField(g.Hans, "sides", "1 ProdPoints");
  EXPECT_NE(soviet, "0000");
  EXPECT_NE(german, "0000");
  EXPECT_EQ(AgreeWhenSettled(g), "sides: 0 ProdPoints 0000 <> 0 ProdPoints " + soviet + "\nsides: 1 ProdPoints " +
                                     german + " <> 1 ProdPoints 0000\n");
  // Further phases need the players' choices (which HQs to activate, where to move): the scripted
  // games go on from here.
}

TEST(LiveGame, ChatGoesBothWays) {
  LiveGame g;
  ASSERT_NO_FATAL_FAILURE(g.Meet());
  ASSERT_NO_FATAL_FAILURE(Say(g.Hans, "Guten Tag"));
  EXPECT_GE(WaitForChat(*g.Ivan, "Hans> Guten Tag|", 5000), 0) << g.Ivan->Ask("chat");
  EXPECT_NE(g.Hans.Ask("chat").find("Hans> Guten Tag|"), std::string::npos) << "the sender's echo";
  ASSERT_NO_FATAL_FAILURE(Say(*g.Ivan, "Privet"));
  EXPECT_GE(WaitForChat(g.Hans, "Ivan> Privet|", 5000), 0) << g.Hans.Ask("chat");
}

// How the opponent goes, and how soon the survivor must hear of it (ms of real time).
struct Departure {
  const char* Name;
  int Signal;  // 0: the opponent quits
};

void PrintTo(const Departure& d, std::ostream* os) {
  *os << d.Name;
}

class LiveGameLeave : public ::testing::TestWithParam<Departure> {};

TEST_P(LiveGameLeave, TheSurvivorHearsWithinTheSilenceTimeAndQuitsCleanly) {
  LiveGame g;
  ASSERT_NO_FATAL_FAILURE(g.Meet());
  const Departure d = GetParam();
  if (d.Signal == 0) {
    // "E&xit" and yes to "Quit Game?", as a player quits.
    ASSERT_EQ(g.Ivan->Ask("menu " + Value(g.Ivan->Ask("frame")) + " 173"), "ok");
    const std::string box = Value(g.Ivan->Ask("waitbox 20000 Verification"));
    ASSERT_FALSE(box.empty());
    ASSERT_EQ(g.Ivan->Ask("press " + box + " Yes"), "ok");
    EXPECT_EQ(g.Ivan->Ask("waitend 20000"), "ok 0");
  } else
    g.Ivan->Signal(d.Signal);
  const long long took = WaitForChat(g.Hans, "\"Ivan\" has left game", 8000);
  EXPECT_GE(took, 0) << g.Hans.Ask("chat");
  EXPECT_LE(took, 5500) << "a leave is reported within five seconds (and the poll's step)";
  EXPECT_FALSE(Session(g.Hans).Peer);
  if (d.Signal == SIGSTOP) g.Ivan->Signal(SIGKILL);
  EXPECT_EQ(g.Hans.Ask("quit", 5000), "ok 0");
  EXPECT_EQ(g.Hans.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, LiveGameLeave,
                         ::testing::Values(Departure{"Quits", 0}, Departure{"Killed", SIGKILL},
                                           Departure{"Stopped", SIGSTOP}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
