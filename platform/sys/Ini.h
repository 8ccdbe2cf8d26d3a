#pragma once
// The private-profile functions the game keeps its settings with ("mossgrov.ini"). The file is read
// afresh by every call and written whole through a temporary file and a rename (FileIo.h), so an
// interrupted write never leaves half a file. What the file holds follows IniText.h; a damaged file
// never fails a read: what does not parse is skipped. The file name resolves like every other file:
// reads look in the read folders, writes go to the working folder or the full path given.

#include <cstddef>
#include <string_view>

#include "platform/sys/Types.h"

// Copies the key's value (or the default, nullptr meaning "", without its trailing blanks) into
// `buffer`, cut to `size` - 1 characters and always ended with a NUL when `size` is not 0. Returns the
// number of characters copied, without the NUL (so `size` - 1 when the value was cut).
DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* fileName);

// The key's value as an integer: blanks, an optional sign, then decimal digits up to the first other
// character, taken modulo 2^32 as Windows does ("-5" is (UINT)-5, "12abc" is 12, "abc" is 0). The
// default when the file, the section or the key is missing or the value is empty.
UINT GetPrivateProfileInt(const char* section, const char* key, int defaultValue, const char* fileName);

// Sets the key, creating the file, the section and the key as needed; a null value removes the key
// and a null key the whole section. FALSE when nothing could be written: the folder is missing or not
// writable, a name is not one the file could hold, or the existing file cannot be read (a file that is
// not understood is never replaced by a blank one).
BOOL WritePrivateProfileString(const char* section, const char* key, const char* value, const char* fileName);

namespace platform {

// The largest INI file read; a larger one is treated as unreadable.
constexpr std::size_t kMaxIniBytes = 1 << 20;

// GetPrivateProfileInt's reading of a value found in the file (never empty there: an empty value takes
// the default).
UINT ProfileIntOf(std::string_view value, int defaultValue);

}  // namespace platform
