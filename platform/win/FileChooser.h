#pragma once
// What the open and save dialogs decide, apart from their windows: filters in the
// "description|pattern|" form, the folder's matching files (names matched without regard to case),
// moving between folders, and what a typed name comes to under the dialog's flags.

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/Types.h"

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;

namespace platform {

struct FileFilter {
  std::string Description;
  std::vector<std::string> Patterns;  // "*.mg"; several given as "*.a;*.b"
};

// "Saved Game Files (*.MG)|*.mg|" -> one filter. Empty parts are skipped; a description without a
// pattern is dropped. No filter at all gives "All Files (*.*)" with "*".
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

// '*' and '?' against a name, without regard to case; "*.*" also matches names without a dot.
bool MatchFilePattern(const std::string& name, const std::string& pattern);
bool MatchesAny(const std::string& name, const std::vector<std::string>& patterns);

struct FolderListing {
  std::vector<std::string> Folders;  // sub-folders, "[..]" first unless at the root
  std::vector<std::string> Files;    // matching plain files
  bool Readable = true;
};
// The folder's entries, each list sorted without regard to case; hidden entries (leading '.') left out.
FolderListing ListFolder(const std::filesystem::path& folder, const std::vector<std::string>& patterns);

enum class TypedResult {
  File,          // `Path` is the chosen file
  Folder,        // the name was a folder: move there (`Path`)
  Filter,        // the name was a pattern: show those files (`Pattern`)
  Error,         // `Message` says why; the dialog stays
  AskOverwrite,  // save: the file exists; `Path` once the player agrees
};

struct TypedOutcome {
  TypedResult Kind = TypedResult::Error;
  std::filesystem::path Path;
  std::string Pattern;
  std::string Message;
};

// What the OK button does with the name typed into the dialog in `folder`: relative names are taken in
// the folder, '\' counts as '/', the default extension is added to a name without one, and the flags
// decide whether the file or its folder must exist and whether an existing file is asked about.
TypedOutcome ResolveTypedName(const std::filesystem::path& folder, const std::string& typed,
                              const std::string& defaultExt, DWORD flags, bool saving);

}  // namespace platform
