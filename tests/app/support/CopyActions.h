#pragma once
// What a test does to a copy of the program through its line protocol, shared by the PBEM and the
// live two-copy tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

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

// Both of the above.
inline void DeployFromSetupFile(Copy& c, int step, int year, std::uint32_t season, int side) {
  ASSERT_NO_FATAL_FAILURE(LoadSetupFile(c, step, year, season, side));
  ASSERT_NO_FATAL_FAILURE(EndDeployment(c));
}

}  // namespace mgtest
