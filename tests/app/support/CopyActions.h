#pragma once
// What a test does to a copy of the program through its line protocol, shared by the PBEM and the
// live two-copy tests.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/SetupFile.h"
#include "tests/game/phases/support/DeployedSetup.h"
#include "tests/support/TwoCopies.h"

namespace mgtest {

// "ok 123" -> "123".
inline std::string Value(const std::string& answer) {
  return answer.rfind("ok ", 0) == 0 ? answer.substr(3) : "";
}

// Presses a box's button once the box is up.
inline void Answer(Copy& c, const std::string& caption, const std::string& button) {
  const std::string box = Value(c.Ask("waitbox 20000 " + caption));
  ASSERT_FALSE(box.empty()) << caption;
  ASSERT_EQ(c.Ask("press " + box + " " + button), "ok") << caption;
}

// The deployment window open at the step takes a whole deployment from a set-up file (made by the
// scripted player for the scenario and side) through "&Load Setup". A step below 0: the window is open
// already.
inline void LoadSetupFile(Copy& c, int step, int year, std::uint32_t season, int side) {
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
}

// Ends the deployment, answering its question.
inline void EndDeployment(Copy& c) {
  ASSERT_EQ(c.Ask("menu " + Value(c.Ask("frame")) + " 250"), "ok");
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

// Both of the above.
inline void DeployFromSetupFile(Copy& c, int step, int year, std::uint32_t season, int side) {
  ASSERT_NO_FATAL_FAILURE(LoadSetupFile(c, step, year, season, side));
  ASSERT_NO_FATAL_FAILURE(EndDeployment(c));
}

// The fields of a section's dump ("ok a | b | ...").
inline std::vector<std::string> DumpFields(const std::string& dump) {
  std::vector<std::string> out;
  if (dump.rfind("ok ", 0) != 0) return {dump};
  for (std::size_t at = 3;;) {
    const auto next = dump.find(" | ", at);
    out.push_back(dump.substr(at, next - at));
    if (next == std::string::npos) return out;
    at = next + 3;
  }
}

// The value of a field in a copy's dump of the section ("0 ProdPoints" -> "4000"); "" when none.
inline std::string DumpField(Copy& c, const std::string& section, const std::string& name) {
  for (const std::string& f : DumpFields(c.Ask("state dump " + section)))
    if (f.rfind(name + " ", 0) == 0) return f.substr(name.size() + 1);
  return "";
}

// Every field of every section of the digests where the copies differ, a line each; "" when none.
inline std::string EveryDifference(Copy& a, Copy& b) {
  std::string report;
  for (const char* section : {"hexes", "stacks", "units", "sides", "date", "step"}) {
    const std::string ask = std::string("state dump ") + section;
    const auto [da, db] = AskBoth(a, ask, b, ask);
    const auto fa = DumpFields(da), fb = DumpFields(db);
    if (fa.size() != fb.size()) report += std::string(section) + ": " + FirstDifference(fa, fb) + "\n";
    for (std::size_t i = 0; i < fa.size() && i < fb.size(); ++i)
      if (fa[i] != fb[i]) report += std::string(section) + ": " + fa[i] + " <> " + fb[i] + "\n";
  }
  return report;
}

}  // namespace mgtest
