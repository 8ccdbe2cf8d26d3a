/*
 * Moves settings between global variables and an INI file through the profile functions.
 * ReadPlayerName has to run first, because it sets IniPath, which the other functions pass on.
 * Switches are stored as "0" or "1" and the replay speed as a decimal number.
 */
#include "display/Preferences.h"

#include <filesystem>
#include <system_error>

#include "display/TitleBarState.h"
#include "model/ModelState.h"
#include "platform/sys/Ini.h"

namespace {

constexpr const char* PrefsSection = "Preferences";

// Turns any non-zero number into 1, so a hand-edited 5 counts as on.
std::uint8_t ReadSwitch(const char* key, int defaultValue) {
  return GetPrivateProfileInt(PrefsSection, key, defaultValue, IniPath.c_str()) != 0 ? 1 : 0;
}

bool WriteSwitch(const char* key, std::uint8_t value) {
  return WritePrivateProfileString(PrefsSection, key, value ? "1" : "0", IniPath.c_str()) != FALSE;
}

}  // namespace

void ReadPlayerName() {
  std::error_code ec;
  const auto folder = std::filesystem::current_path(ec);
  IniPath = (ec ? std::filesystem::path(".") : folder) / IniFileName;
  GetPrivateProfileString("Player", "Player Name", "", PlayerName, NameLen, IniPath.c_str());
  // Copied after the INI read so that it wins. WritePreferences saves PlayerName, so this name can
  // reach the file as well.
  if (!NameFromCommandLine.empty()) CopyText(PlayerName, NameFromCommandLine.c_str());
}

void ReadNewGamePreferences() {
  VerifyEndPhase = ReadSwitch("VerifyEndPhase", 1);
  AutoFireSelect = ReadSwitch("AutoFireSelect", 0);
  VerifyUnsupportedAttacks = ReadSwitch("VerifyUnsupportedAttacks", 1);
  AutoSaveGame = ReadSwitch("AutoSaveGame", 1);
  ReadReplaySpeed();
}

void ReadReplaySpeed() {
  const int speed = static_cast<int>(GetPrivateProfileInt(PrefsSection, "ReplaySpeed", DefaultReplaySpeed, IniPath.c_str()));
  // Checked as an int before narrowing: 70000 cast first would wrap to 4464 and pass as a valid
  // speed.
  ReplaySpeed = speed >= MinReplaySpeed && speed <= MaxReplaySpeed ? static_cast<std::int16_t>(speed)
                                                                    : DefaultReplaySpeed;
}

void ReadMoveFileFormat() {
  MoveFileFormat = GetPrivateProfileInt(PrefsSection, "MoveFileFormat", 0, IniPath.c_str()) == 0 ? 1 : 0x31;
}

bool WritePreferences() {
  // Still empty when ReadPlayerName has not run, so there is no file to write to.
  if (IniPath.empty()) return false;
  bool ok = true;
  std::error_code ec;
  // Has to come before the other writes, since the first of them creates the file and this test
  // would then fail.
  if (!std::filesystem::exists(IniPath, ec))
    ok &= WritePrivateProfileString(PrefsSection, "MoveFileFormat", MoveFileFormat == 0x31 ? "1" : "0",
                                    IniPath.c_str()) != FALSE;
  // &= does not short-circuit, so a failed write does not stop the later ones.
  ok &= WriteSwitch("VerifyEndPhase", VerifyEndPhase);
  ok &= WriteSwitch("AutoFireSelect", AutoFireSelect);
  ok &= WriteSwitch("VerifyUnsupportedAttacks", VerifyUnsupportedAttacks);
  ok &= WriteSwitch("AutoSaveGame", AutoSaveGame);
  const std::string speed = std::to_string(ReplaySpeed);
  ok &= WritePrivateProfileString(PrefsSection, "ReplaySpeed", speed.c_str(), IniPath.c_str()) != FALSE;
  char name[NameLen];
  CopyText(name, PlayerName);
  ok &= WritePrivateProfileString("Player", "Player Name", name, IniPath.c_str()) != FALSE;
  return ok;
}
