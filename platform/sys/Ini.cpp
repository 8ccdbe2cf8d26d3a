/*
 * Answers each settings call by loading the whole file into an IniText, looking up or editing one
 * entry, and for a change writing the whole text back. Both read functions go through ReadValue,
 * which turns a null argument, a missing or unreadable file and an absent key into the same "no
 * value", and then fall back to the default. Writing does tell a missing file from an unreadable
 * one. Nothing is kept between calls.
 */
#include "platform/sys/Ini.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/sys/FileIo.h"
#include "platform/sys/FileLookup.h"
#include "platform/sys/IniText.h"

namespace {

std::optional<std::string> ReadValue(const char* section, const char* key, const char* fileName) {
  if (!section || !key || !fileName) return std::nullopt;
  auto path = platform::FindFileForReading(fileName);
  if (!path) return std::nullopt;
  std::string text;
  if (platform::ReadFileContents(*path, platform::kMaxIniBytes, &text) != platform::FileRead::Ok)
    return std::nullopt;
  return platform::IniText(text).Get(section, key);
}

}  // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* fileName) {
  // Must precede the `size` - 1 below, which would wrap round for 0.
  if (!buffer || size == 0) return 0;
  std::string value;
  if (auto found = ReadValue(section, key, fileName)) {
    value = std::move(*found);
  } else {
    value = defaultValue ? defaultValue : "";
    while (!value.empty() && value.back() == ' ') value.pop_back();
  }
  // A NUL inside a hand-edited value ends it, as it would in the caller's buffer.
  const std::size_t length = std::min<std::size_t>(std::strlen(value.c_str()), size - 1);
  // With a ten-character value and size 4, length is 3: three characters are copied, the NUL goes
  // to index 3, and 3 is returned.
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  return static_cast<DWORD>(length);
}

// Unsigned arithmetic makes overflow wrap: "4294967297" gives 1. A value with no digits, such as
// "-", gives 0 and not the default.
UINT platform::ProfileIntOf(std::string_view value, int defaultValue) {
  if (value.empty()) return static_cast<UINT>(defaultValue);
  std::size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  UINT n = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) n = n * 10u + static_cast<UINT>(value[i] - '0');
  return negative ? 0u - n : n;
}

UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName) {
  const auto value = ReadValue(section, key, fileName);
  if (!value) return static_cast<UINT>(defaultValue);
  return platform::ProfileIntOf(*value, defaultValue);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName) {
  if (!section || !fileName) return FALSE;
  const auto path = platform::PathForCreating(fileName);
  if (!path) return FALSE;
  std::string text;
  // The edit starts from the file at the path to be written, not from one that reads may find in
  // another folder.
  const auto read = platform::ReadFileContents(*path, platform::kMaxIniBytes, &text);
  // Missing goes on with empty text and so creates the file; going on after Failed would replace
  // the existing file with just this one entry.
  if (read == platform::FileRead::Failed) return FALSE;
  platform::IniText ini(text);
  if (!key || !value) {
    const bool removed = key ? ini.Remove(section, key) : ini.RemoveSection(section);
    if (!removed) return TRUE;  // nothing to remove, nothing to write
  } else if (!ini.Set(section, key, value)) {
    return FALSE;
  }
  const std::string out = ini.Text();
  const HFILE file = platform::CreateFileAt(*path);
  if (file == HFILE_ERROR) return FALSE;
  // A short write marks the file failed, and its close then keeps the old one.
  const bool written = _lwrite(file, out.data(), static_cast<UINT>(out.size())) == out.size();
  // Closed even after a short write, since the close is what releases the handle and removes the
  // temporary file.
  const bool closed = _lclose(file) == 0;
  return written && closed ? TRUE : FALSE;
}
