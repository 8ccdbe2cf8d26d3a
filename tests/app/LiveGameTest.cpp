// Two copies of the program playing live over TCP on 127.0.0.1, host and join given on the command
// line: they meet, exchange the scenario and agree; chat goes both ways; the opponent quitting, killed
// or stopped is reported to the survivor within the silence time, and the survivor quits cleanly.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/TwoCopies.h"

namespace {

using mgtest::Copy;
using Clock = std::chrono::steady_clock;

std::string Value(const std::string& answer) { return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : ""; }

// The start-up options of a new Summer 41 game for one side; "Interactive" is already checked.
void ChooseSide(Copy& c, int sideButton) {
  const std::string box = Value(c.Ask("waitbox 20000 Startup Options"));
  ASSERT_FALSE(box.empty());
  for (int id : {101, sideButton, 108}) {
    const std::string button = Value(c.Ask("child " + box + " " + std::to_string(id)));
    ASSERT_EQ(c.Ask("check " + button), "ok") << id;
  }
  ASSERT_EQ(c.Ask("press " + box + " Ok"), "ok");
}

struct SessionInfo {
  int Port = 0;
  bool Peer = false;
};
SessionInfo Session(Copy& c) {
  std::istringstream in(Value(c.Ask("session")));
  SessionInfo s;
  int peer = 0;
  in >> s.Port >> peer;
  s.Peer = peer != 0;
  return s;
}

// Hans hosts on a free port and waits in "Remote Game"; Ivan joins him there. Both reach the initial
// deployment, which only comes after the scenario exchange.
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
    const auto [a, b] = mgtest::AskBoth(Hans, "waitstep 20000 2", *Ivan, "waitstep 20000 2");
    ASSERT_EQ(a, "ok");
    ASSERT_EQ(b, "ok");
    mgtest::AskBoth(Hans, "idle", *Ivan, "idle");
  }
};

// Polls a copy's chat history (letting its window thread run) until it holds the text; the real time
// it took, or -1 when it did not come within limitMs.
long long WaitForChat(Copy& c, const std::string& text, int limitMs) {
  const auto start = Clock::now();
  while (Clock::now() - start < std::chrono::milliseconds(limitMs)) {
    if (c.Ask("chat").find(text) != std::string::npos)
      return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

void Say(Copy& c, const std::string& line) {
  if (c.Ask("chat") == "none") {
    ASSERT_EQ(c.Ask("menu " + Value(c.Ask("frame")) + " 172"), "ok") << "Send Msg opens the chat";
  }
  const std::string chat = Value(c.Ask("waitwin 20000 Chat"));
  ASSERT_FALSE(chat.empty());
  ASSERT_EQ(c.Ask("setedit " + Value(c.Ask("child " + chat + " 1204")) + " " + line), "ok");
  ASSERT_EQ(c.Ask("clickwin " + Value(c.Ask("child " + chat + " 1205"))), "ok");
}

TEST(LiveGame, HostAndJoinFromTheCommandLineExchangeTheScenarioAndAgree) {
  LiveGame g;
  ASSERT_NO_FATAL_FAILURE(g.Meet());
  EXPECT_TRUE(Session(g.Hans).Peer);
  EXPECT_TRUE(Session(*g.Ivan).Peer);
  // Both deploy at once, each as its own side's phasing player; everything else is the same game.
  std::istringstream diff(mgtest::CompareCopies(g.Hans, *g.Ivan));
  for (std::string line; std::getline(diff, line);)
    if (line.rfind("step: - PhasingSide", 0) != 0) ADD_FAILURE() << line;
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

void PrintTo(const Departure& d, std::ostream* os) { *os << d.Name; }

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
