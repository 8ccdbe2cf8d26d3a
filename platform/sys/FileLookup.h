#pragma once
// Where the game's file names lead on this file system. The game writes names the Windows way
// ("ScenData\Sum41.DAT"): '\' or '/' separates the folders, and each component matches a file or folder
// whose name differs only in the case of its ASCII letters when none matches exactly (of several such,
// the first in byte order, so the choice never changes between runs).
//
// A relative name opened for reading is looked for in the working folder, then in the folder named by
// the environment variable MOSSGROVE_DATA_DIR when it is set (tests and runs from the build tree), then
// beside the executable, then in <prefix>/share/mossgrove. A created file always goes to the working
// folder, or to the full path given. A name that starts with a separator is a full path.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The environment variable that names the folder of the built data files. A relative value is taken
// from the folder the program started in (EnterWorkingFolder makes it absolute before it moves).
constexpr char kDataDirVariable[] = "MOSSGROVE_DATA_DIR";

// The folders a relative name is read from, in order; "" is the working folder.
std::vector<std::string> ReadFolders();

// The path of an existing file for the name, or nothing when no read folder holds one.
std::optional<std::string> FindFileForReading(std::string_view name);

// The path a file created under the name gets: its folders must exist (matched as above); the last component
// is the existing file of that name in any case, else the name as given. Nothing when a folder is
// missing or the name is empty or ends with a separator.
std::optional<std::string> PathForCreating(std::string_view name);

// The name resolved under one folder ("" is the working folder): every component must exist unless
// `lastMayBeNew`, when the last component may be new.
std::optional<std::string> ResolveIn(const std::string& folder, std::string_view name, bool lastMayBeNew);

}  // namespace platform
