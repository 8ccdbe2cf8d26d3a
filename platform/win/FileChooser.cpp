/*
 * Holds the file dialogs' decisions as functions that keep no state between calls and only read
 * the disk. ParseFileFilter yields the patterns that ListFolder matches file names against.
 * ResolveTypedName sorts typed text into a pattern, a folder, a file, a question or an error, and
 * tries them in an order that matters.
 */
#include "platform/win/FileChooser.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/win/ListItems.h"

namespace platform {

namespace {

std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

// Gives one piece more than there are separators, empty ones included: "a||" becomes "a", "" and
// "".
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  out.push_back(cur);
  return out;
}

bool Fold(char a, char b) {
  // True when both are equal in upper case. The casts are needed because toupper is undefined for
  // negative char values other than EOF.
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

// Iterative glob with one back-track point: linear enough for any name.
bool Glob(const std::string& n, const std::string& p) {
  // star is the place of the last '*' in the pattern, and mark is where in the name the text after
  // that '*' is being tried.
  std::size_t i = 0, j = 0, star = std::string::npos, mark = 0;
  while (i < n.size()) {
    if (j < p.size() && (p[j] == '?' || (p[j] != '*' && Fold(p[j], n[i])))) {
      ++i;
      ++j;
    } else if (j < p.size() && p[j] == '*') {
      star = j++;
      mark = i;
    } else if (star != std::string::npos) {
      // Lets the last '*' take one more character and tries again: for "abab" against "*ab" the
      // first "ab" uses up the pattern too early, and the retry from mark 2 matches to the end.
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < p.size() && p[j] == '*') ++j;
  return j == p.size();
}

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

void SortNoCase(std::vector<std::string>* v) {
  std::sort(v->begin(), v->end(), [](const std::string& a, const std::string& b) {
    int c = CompareTextNoCase(a, b);
    // Names that differ only in case get a fixed order, which std::sort would not promise for
    // equal elements.
    return c != 0 ? c < 0 : a < b;
  });
}

// An existing entry of `dir` whose name matches `leaf` without regard to case; empty when none.
std::filesystem::path FindNoCase(const std::filesystem::path& dir, const std::string& leaf) {
  namespace fs = std::filesystem;
  // With an error code the iterator reports failure instead of throwing; an unreadable folder
  // simply gives no match.
  std::error_code ec;
  fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec);
  if (ec) return {};
  for (fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    if (CompareTextNoCase(it->path().filename().string(), leaf) == 0) return it->path();
  }
  return {};
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
  std::vector<FileFilter> out;
  std::vector<std::string> parts = Split(filter, '|');
  // Pieces are taken in pairs, so the empty one after a closing '|' has no partner and is passed
  // over: "Text|*.txt|" makes three pieces and one filter.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter f;
    f.Description = Trim(parts[i]);
    for (const std::string& p : Split(parts[i + 1], ';')) {
      std::string t = Trim(p);
      if (!t.empty()) f.Patterns.push_back(t);
    }
    if (f.Description.empty() && f.Patterns.empty()) continue;
    if (f.Patterns.empty()) continue;
    // A filter without a description shows its pattern text instead.
    if (f.Description.empty()) f.Description = parts[i + 1];
    out.push_back(std::move(f));
  }
  if (out.empty()) out.push_back(FileFilter{"All Files (*.*)", {"*"}});
  return out;
}

bool MatchFilePattern(const std::string& name, const std::string& pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  return Glob(name, pattern);
}

bool MatchesAny(const std::string& name, const std::vector<std::string>& patterns) {
  for (const auto& p : patterns)
    if (MatchFilePattern(name, p)) return true;
  return false;
}

FolderListing ListFolder(const std::filesystem::path& folder, const std::vector<std::string>& patterns) {
  namespace fs = std::filesystem;
  FolderListing out;
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    out.Readable = false;
  } else {
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
      if (ec) break;
      std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.') continue;
      // Kept apart from ec, so an entry whose type cannot be read is left out without ending the
      // listing.
      std::error_code sec;
      if (it->is_directory(sec))
        out.Folders.push_back(name);
      else if (it->is_regular_file(sec) && MatchesAny(name, patterns))
        out.Files.push_back(name);
    }
  }
  SortNoCase(&out.Folders);
  SortNoCase(&out.Files);
  fs::path abs = fs::absolute(folder, ec);
  // Added after the sort so that it stays first, and also for an unreadable folder, which leaves a
  // way back up. "/" has no relative part and gets none.
  if (!ec && abs.has_relative_path()) out.Folders.insert(out.Folders.begin(), "..");
  return out;
}

TypedOutcome ResolveTypedName(const std::filesystem::path& folder, const std::string& typed,
                              const std::string& defaultExt, DWORD flags, bool saving) {
  namespace fs = std::filesystem;
  TypedOutcome out;
  std::string name = Trim(typed);
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.empty()) {
    out.Message = "Please enter a file name.";
    return out;
  }
  fs::path p(name);
  fs::path full = p.is_absolute() ? p : folder / p;
  std::string leaf = full.filename().string();
  if (HasWildcard(name)) {
    fs::path dir = full.parent_path();
    std::error_code ec;
    if (HasWildcard(dir.string()) || !fs::is_directory(dir, ec)) {
      out.Message = "The folder " + dir.string() + " does not exist.";
      return out;
    }
    out.Kind = TypedResult::Filter;
    out.Path = dir.lexically_normal();
    out.Pattern = leaf;
    return out;
  }
  std::error_code ec;
  // Tested before the default extension is added, so typing the name of a folder opens it instead
  // of naming a file.
  if (fs::is_directory(full, ec)) {
    out.Kind = TypedResult::Folder;
    out.Path = full.lexically_normal();
    return out;
  }
  if (leaf.empty() || leaf == "." || leaf == "..") {
    out.Message = "The folder " + full.string() + " does not exist.";
    return out;
  }
  // Whatever follows the last dot counts as an extension: with "mg" as the default, "game" becomes
  // "game.mg" but "game.1" stays.
  if (!defaultExt.empty() && full.extension().empty()) full += "." + defaultExt;
  full = full.lexically_normal();
  fs::path dir = full.parent_path();
  bool dirExists = fs::is_directory(dir, ec);
  // Either flag asks for the folder, since a file cannot exist without one.
  if (!dirExists && (flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST))) {
    out.Message = "The folder " + dir.string() + " does not exist.";
    return out;
  }
  bool exists = fs::exists(full, ec);
  if (!exists && dirExists) {
    fs::path other = FindNoCase(dir, full.filename().string());
    if (!other.empty()) {
      // Takes the spelling on disk, so "GAME.MG" means an existing "game.mg". This comes before
      // the checks below, so both the must-exist test and the overwrite question see that file.
      full = other;
      exists = true;
    }
  }
  if (!exists && (flags & OFN_FILEMUSTEXIST)) {
    out.Message = full.filename().string() + "\nFile not found.\nCheck the file name and try again.";
    return out;
  }
  out.Path = full;
  // Without OFN_FILEMUSTEXIST a missing file also ends up here and is returned as File.
  out.Kind = (saving && exists && (flags & OFN_OVERWRITEPROMPT)) ? TypedResult::AskOverwrite : TypedResult::File;
  return out;
}

}  // namespace platform
