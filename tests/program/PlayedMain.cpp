// The program as a test plays it: mossgrove with the scripted player's line commands, for games of two
// copies run as processes. The real program carries no player.
//
// --end-signals (anywhere among the options): the copy takes SIGTERM and SIGINT as the
// program does when no driver runs it, so a test can end its session while it plays.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/Program.h"
#include "platform/win/EndSession.h"
#include "tests/program/PlayerCommands.h"

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  for (auto it = args.begin() + 1; it != args.end(); ++it)
    if (std::strcmp(*it, "--end-signals") == 0) {
      args.erase(it);
      // Before any thread starts, as the program does.
      std::string error;
      if (!platform::CatchEndSignals(&error)) std::fprintf(stderr, "mossgrove_played: %s\n", error.c_str());
      break;
    }
  args.push_back(nullptr);
  return RunMossGrove(static_cast<int>(args.size()) - 1, args.data(), AddPlayerCommands);
}
