#pragma once
// The message boxes a test or a scripted copy has seen, and what the next ones answer. No test
// framework here: the scripted player uses it inside a copy of the program too.

#include <string>
#include <vector>

#include "platform/win/Window.h"

namespace mgtest {

struct BoxLog {
  std::vector<std::string> Texts;  // "caption: text" of every box shown
  std::vector<int> Answers;        // what the next boxes answer; IDOK when empty
  std::string RealCaption;         // boxes of this caption are shown, for the test to see and press
  platform::MessageBoxFn Real = nullptr;
};
inline BoxLog Boxes;

}  // namespace mgtest
