/*
 * Settles which folder the game runs in and moves the process there. EnterWorkingFolder asks
 * ChooseWorkingFolder for a path, which MakeFolder creates where needed, and then changes
 * directory. The order matters because relative paths are read against the current folder until
 * that change.
 */
#include "platform/sys/WorkingFolder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/sys/FileLookup.h"
#include "platform/sys/UserName.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> MakeFolder(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // What counts is whether a folder is there now, so one that existed before passes as well.
  if (fs::is_directory(path, ec)) return path;
  *error = "cannot make the folder " + path + (ec ? ": " + ec.message() : ": a file of that name is in the way");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ChooseWorkingFolder(const std::string& dirOption, std::string* error) {
  if (!dirOption.empty()) return MakeFolder(dirOption, error);
  // An ini file here means the program stays where it was started, and no folder is made.
  if (ResolveIn("", kIniFileName, false)) return std::string(".");
  // XDG: a relative $XDG_DATA_HOME is not valid and is ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return MakeFolder(std::string(xdg) + "/mossgrove", error);
  const std::string home = HomeFolder();
  if (home.empty()) {
    *error = "no home folder to keep the game's files in; give one with --dir";
    return std::nullopt;
  }
  return MakeFolder(home + "/.local/share/mossgrove", error);
}

bool EnterWorkingFolder(const std::string& dirOption, std::string* error) {
  const auto folder = ChooseWorkingFolder(dirOption, error);
  if (!folder) return false;
  // A relative data folder was meant from where the program was started, not from the new folder.
  if (const char* data = std::getenv(kDataDirVariable); data && *data && data[0] != '/') {
    std::error_code ec;
    // This has to happen before chdir. Started in /games with the variable set to "data", the
    // program goes on with /games/data.
    const fs::path absolute = fs::absolute(data, ec);
    if (!ec) ::setenv(kDataDirVariable, absolute.c_str(), 1);
  }
  if (::chdir(folder->c_str()) != 0) {
    *error = "cannot change into the folder " + *folder + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace platform

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  if (ec || cwd.empty()) return 0;
  // For "/tmp" a size below 5 returns 5 and copies nothing, while a size of 5 copies the text and
  // returns 4.
  if (!buffer || size < cwd.size() + 1) return static_cast<DWORD>(cwd.size() + 1);
  std::memcpy(buffer, cwd.c_str(), cwd.size() + 1);
  return static_cast<DWORD>(cwd.size());
}
