#pragma once
// The player's name and the preferences in "mossgrov.ini" in the working folder: the name read once at
// start-up, the preferences read for a new game, everything written back at every exit.

#include <cstdint>
#include <string>

constexpr const char* IniFileName = "mossgrov.ini";
constexpr std::int16_t DefaultReplaySpeed = 2500;
// A "ReplaySpeed" outside these bounds reads as the default.
constexpr int MinReplaySpeed = 100;
constexpr int MaxReplaySpeed = 32767;

struct TPreferencesState {
  std::string IniPath;  // full path of the INI file, however long the working folder's path
  std::int16_t ReplaySpeed = DefaultReplaySpeed;
  std::string NameFromCommandLine;  // Windows-1252; when set it stands in for the INI file's name
};

inline TPreferencesState gPreferences;
inline auto& IniPath = gPreferences.IniPath;
inline auto& ReplaySpeed = gPreferences.ReplaySpeed;
inline auto& NameFromCommandLine = gPreferences.NameFromCommandLine;

// IniPath from the current folder, then "Player"/"Player Name" into PlayerName (at most 79 characters);
// a name given on the command line takes its place.
void ReadPlayerName();
// The "Preferences" keys a new game starts with: the four switches and ReplaySpeed.
void ReadNewGamePreferences();
// "ReplaySpeed", for every game: a saved game holds none.
void ReadReplaySpeed();
// "MoveFileFormat" for a PBEM game: 0 in the file is binary move files (1), anything else hex text ('1').
void ReadMoveFileFormat();
// Writes every key back; "MoveFileFormat" only when the file does not exist yet. False when a write failed.
bool WritePreferences();
