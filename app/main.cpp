// MossGrove: the command line, the screen, the application.

#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/sys/FileIo.h"
#include "platform/sys/Rand.h"
#include "platform/sys/WorkingFolder.h"

#ifndef MG_VERSION
#define MG_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = ParseCommandLine(args, &error);
  if (!cl) {
    std::fprintf(stderr, "mossgrove: %s\n%s", error.c_str(), CommandLineUsage());
    return 64;
  }
  if (cl->Help) {
    std::fputs(CommandLineUsage(), stdout);
    return 0;
  }
  if (cl->Version) {
    std::printf("MossGrove %s\n", MG_VERSION);
    return 0;
  }
  if (!platform::EnterWorkingFolder(cl->Dir, &error)) {
    std::fprintf(stderr, "mossgrove: %s\n", error.c_str());
    return 73;
  }
  // A fixed seed outlasts the game's own seeding from the clock, so a run can be repeated.
  if (cl->Seed) platform::PinSeed(*cl->Seed);
  std::fprintf(stderr, "MossGrove %s: the game's windows are not built yet.\n", MG_VERSION);
  // A file still being written at the end is left unwritten; the last good one stays.
  platform::DiscardOpenFiles();
  return 1;
}
