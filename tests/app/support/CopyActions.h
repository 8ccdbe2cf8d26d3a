#pragma once
// What a test does to a copy of the program through its line protocol, shared by the PBEM and the
// live two-copy tests.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>

#include "model/SetupFile.h"
#include "tests/game/phases/support/DeployedSetup.h"
#include "tests/support/TwoCopies.h"

namespace mgtest {

// "ok 123" -> "123".
inline std::string Value(const std::string& answer) { return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : ""; }

// Presses a box's button once the box is up.
inline void Answer(Copy& c, const std::string& caption, const std::string& button) {
  const std::string box = Value(c.Ask("waitbox 20000 " + caption));
  ASSERT_FALSE(box.empty()) << caption;
  ASSERT_EQ(c.Ask("press " + box + " " + button), "ok") << caption;
}

// The deployment window open at the step takes a whole deployment from a set-up file (made by the
// scripted player for the scenario and side) through "&Load Setup", then ends, answering its question.
// A step below 0: the window is open already.
inline void DeployFromSetupFile(Copy& c, int step, int year, std::uint32_t season, int side) {
  TSetupFile f;
  ASSERT_EQ(MakeDeployedSetup(year, season, side, &f), "");
  const char* name = side == SideGerman ? "mine.ger" : "mine.sov";
  ASSERT_EQ(WriteSetupFile((c.Dir() / name).string().c_str(), f), SetupWrite::Ok);
  if (step >= 0) {
    ASSERT_EQ(c.Ask("waitstep 20000 " + std::to_string(step)), "ok") << c.Ask("step");
  }
  const std::string frame = Value(c.Ask("frame"));
  ASSERT_EQ(c.Ask("menu " + frame + " 501"), "ok");
  const std::string open = Value(c.Ask("waitbox 20000 Enter Filename of Setup"));
  ASSERT_FALSE(open.empty());
  ASSERT_EQ(c.Ask("setedit " + Value(c.Ask("child " + open + " 1152")) + " " + name), "ok");
  ASSERT_EQ(c.Ask("press " + open + " OK"), "ok");
  if (const std::string refused = Value(c.Ask("box")); !refused.empty()) FAIL() << c.Ask("boxtext " + refused);
  ASSERT_EQ(c.Ask("menu " + frame + " 250"), "ok");
  Answer(c, "Verification", "Yes");
}

// The start-up options of a new game (Summer 41 unless told) for one side; "Interactive" is already checked.
inline void ChooseSide(Copy& c, int sideButton, int scenarioButton = 108) {
  const std::string box = Value(c.Ask("waitbox 20000 Startup Options"));
  ASSERT_FALSE(box.empty());
  for (int id : {101, sideButton, scenarioButton}) {
    const std::string button = Value(c.Ask("child " + box + " " + std::to_string(id)));
    ASSERT_EQ(c.Ask("check " + button), "ok") << id;
  }
  ASSERT_EQ(c.Ask("press " + box + " Ok"), "ok");
}

struct SessionInfo {
  int Port = 0;
  bool Peer = false;
};
inline SessionInfo Session(Copy& c) {
  std::istringstream in(Value(c.Ask("session")));
  SessionInfo s;
  int peer = 0;
  in >> s.Port >> peer;
  s.Peer = peer != 0;
  return s;
}

// Polls a copy's chat history (letting its window thread run) until it holds the text; the real time
// it took, or -1 when it did not come within limitMs.
inline long long WaitForChat(Copy& c, const std::string& text, int limitMs) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  while (Clock::now() - start < std::chrono::milliseconds(limitMs)) {
    if (c.Ask("chat").find(text) != std::string::npos)
      return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

inline void Say(Copy& c, const std::string& line) {
  if (c.Ask("chat") == "none") {
    ASSERT_EQ(c.Ask("menu " + Value(c.Ask("frame")) + " 172"), "ok") << "Send Msg opens the chat";
  }
  const std::string chat = Value(c.Ask("waitwin 20000 Chat"));
  ASSERT_FALSE(chat.empty());
  ASSERT_EQ(c.Ask("setedit " + Value(c.Ask("child " + chat + " 1204")) + " " + line), "ok");
  ASSERT_EQ(c.Ask("clickwin " + Value(c.Ask("child " + chat + " 1205"))), "ok");
}

}  // namespace mgtest
