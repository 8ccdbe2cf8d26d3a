/*
 * Turns a name written the Windows way into a path on this disk by walking its components from a
 * starting folder, taking the exact entry where there is one and otherwise scanning the folder for
 * a match in another case. Reading tries the folders of ReadFolders in turn until one resolves the
 * whole name; creating starts from the working folder and lets the last component be new. Nothing
 * is cached, so each call sees the disk as it is at that moment.
 */
#include "platform/sys/FileLookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/sys/AsciiCase.h"

// The install prefix comes from the build (CMAKE_INSTALL_PREFIX).
#ifndef MG_INSTALL_PREFIX
#define MG_INSTALL_PREFIX "/usr/local"
#endif

namespace platform {

namespace {

constexpr char kShareFolder[] = "share/mossgrove";

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Runs one step past the end so that the last component is stored too. Empty components vanish:
// "a\\/b" gives "a" and "b". The views point into the caller's name and must not outlive it.
std::vector<std::string_view> SplitName(std::string_view name) {
  std::vector<std::string_view> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || IsSeparator(name[i])) {
      if (i > start) components.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  return components;
}

// lstat does not follow a link, so a link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& folder, std::string_view component) {
  if (folder.empty()) return std::string(component);
  if (folder.back() == '/') return folder + std::string(component);
  return folder + "/" + std::string(component);
}

// The entry of `folder` whose name matches `component` without regard to case; the first in byte order.
std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view component) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(dir)) {
    std::string_view entry(e->d_name);
    // readdir gives no fixed order, so the whole folder is scanned and the smallest name kept: of
    // "Sum.dat" and "SUM.dat" the second wins, as 'U' sorts before 'u'. The copy is needed because
    // the next readdir may overwrite the entry.
    if (EqualIgnoringAsciiCase(entry, component) && (!best || entry < *best)) best = std::string(entry);
  }
  ::closedir(dir);
  return best;
}

std::string ExecutableFolder() {
  char buf[PATH_MAX];
  // readlink writes no terminator, so the string below is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, static_cast<std::size_t>(n));
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::optional<std::string> ResolveIn(const std::string& folder, std::string_view name, bool lastMayBeNew) {
  const auto components = SplitName(name);
  // The empty test must come first: back() and front() need at least one character.
  if (components.empty() || IsSeparator(name.back())) return std::nullopt;
  std::string path = folder;
  if (IsSeparator(name.front())) path = "/";
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string_view component = components[i];
    const bool last = i + 1 == components.size();
    std::string exact = Join(path, component);
    if (component == "." || component == ".." || Exists(exact)) {
      path = std::move(exact);
    } else if (auto found = FindIgnoringCase(path, component)) {
      // Goes on with the spelling found on the disk, so the next component is looked up in the
      // real folder.
      path = Join(path, *found);
    } else if (last && lastMayBeNew) {
      path = std::move(exact);
    } else {
      return std::nullopt;
    }
  }
  return path;
}

std::vector<std::string> ReadFolders() {
  std::vector<std::string> folders{""};
  // Duplicates are compared as text only, so one folder spelled two ways may be listed twice; that
  // costs a repeated lookup and leaves the order of preference unchanged.
  auto add = [&](std::string f) {
    if (f.empty()) return;
    for (const auto& have : folders)
      if (have == f) return;
    folders.push_back(std::move(f));
  };
  if (const char* data = std::getenv(kDataDirVariable)) add(data);
  const std::string exe = ExecutableFolder();
  if (!exe.empty()) {
    add(exe);
    add(exe + "/../" + kShareFolder);
  }
  add(std::string(MG_INSTALL_PREFIX) + "/" + kShareFolder);
  return folders;
}

std::optional<std::string> FindFileForReading(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (IsSeparator(name.front())) return ResolveIn("", name, false);
  for (const auto& folder : ReadFolders())
    if (auto path = ResolveIn(folder, name, false)) return path;
  return std::nullopt;
}

std::optional<std::string> PathForCreating(std::string_view name) { return ResolveIn("", name, true); }

}  // namespace platform
