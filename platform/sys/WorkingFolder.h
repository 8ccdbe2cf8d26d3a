#pragma once
// The game's working folder: it holds "mossgrov.ini", the saved games, set-up files and move files, and
// the program changes into it at start-up. It is the folder given with --dir (made when missing); else
// the current folder when it holds "mossgrov.ini"; else $XDG_DATA_HOME/mossgrove, by default
// ~/.local/share/mossgrove, made on the first run.

#include <optional>
#include <string>

#include "platform/sys/Types.h"

namespace platform {

constexpr char kIniFileName[] = "mossgrov.ini";

// The folder chosen as above (made when it must be), or nothing with the reason in *error.
std::optional<std::string> ChooseWorkingFolder(const std::string& dirOption, std::string* error);

// Chooses the folder and changes into it; false with the reason in *error.
bool EnterWorkingFolder(const std::string& dirOption, std::string* error);

}  // namespace platform

// The current folder with a NUL: returns its length without the NUL; when `size` is too small, the size
// needed including the NUL, with nothing copied; 0 on failure.
DWORD GetCurrentDirectoryA(DWORD size, char* buffer);
