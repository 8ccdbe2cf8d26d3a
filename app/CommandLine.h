#pragma once
// The program's command line, defined in one place.

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  int ScreenW = 0;  // 0: the size the desktop gives
  int ScreenH = 0;
  int Scale = 0;  // 0: from the display's DPI
  bool Headless = false;
  std::string Dir;  // working folder; empty: chosen at start-up
  std::optional<unsigned> Seed;
  std::string Host;  // host a session on this address (or "" for any)
  bool HostGame = false;
  std::string Join;  // join the session at this address
  int Port = -1;     // -1: the setting; 0 (hosting only): any free port
  std::string Name;
  bool Drive = false;
  bool Help = false;
  bool Version = false;
};

// Parses argv; on a bad argument returns std::nullopt and puts the reason in *error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error);

// The text --help prints.
const char* CommandLineUsage();
