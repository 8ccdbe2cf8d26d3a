#pragma once
// Handle file I/O as the game uses it: open for reading, create, read n, write n, close. Names resolve
// as FileLookup.h says.
//
// A created file is written as "<name>.tmp" beside the real name. The close after a complete write
// flushes it to the disk and renames it over the real name; a failed or short write, or a file still
// open at exit, removes the temporary file instead. So creating a file never empties the last good
// one, and a stale temporary file from an interrupted run is neither read nor in the way.
//
// The names are the game's own, with their leading underscore; glibc and libstdc++ define none of them.

#include <cstdint>
#include <string>

#include "platform/sys/Types.h"

constexpr int OF_READ = 0x0000;

// Opens an existing regular file for reading (mode OF_READ); HFILE_ERROR when there is none.
HFILE _lopen(const char* name, int mode);
// Creates the file (attribute 0, a normal file), replacing any earlier one of the name when it is
// closed; HFILE_ERROR when its folder does not exist or cannot be written.
HFILE _lcreat(const char* name, int attribute);
// Reads up to `bytes` bytes; returns how many were read (fewer at the end of the file), or
// HFILE_ERROR as a UINT for a bad handle or a read error.
UINT _lread(HFILE file, void* buffer, UINT bytes);
// Writes `bytes` bytes to a created file; returns how many were written. Fewer, or HFILE_ERROR, marks
// the file failed: its close then keeps the earlier file.
UINT _lwrite(HFILE file, const char* buffer, UINT bytes);
// Closes the file; for a created file, puts it in place. 0 on success, HFILE_ERROR when the handle is
// bad or a created file could not be put in place (the earlier file, if any, is then unchanged).
HFILE _lclose(HFILE file);

namespace platform {

// How many bytes a file open for reading holds past its read position; -1 for a bad handle. Lets a
// reader refuse a header that promises more than the file holds before it makes room for it.
std::int64_t FileBytesLeft(HFILE file);

// _lopen and _lcreat on a path already resolved (no lookup, no case matching).
HFILE OpenFileAt(const std::string& path);
HFILE CreateFileAt(const std::string& path);

// Closes a file; a created one is dropped, and the earlier file of its name stays. False for a bad handle.
bool DiscardFile(HFILE file);

// Serves a file from memory: until it is dropped, _lopen of a name that matches `name` (either
// separator, any case of the ASCII letters) reads these bytes instead of any file on the disk. The bytes
// are not copied and must outlive every handle opened on them. Setting a name again replaces it. For
// loaders fed from a buffer: the fuzz targets and tests.
void SetMemoryFile(const std::string& name, const void* data, std::size_t size);
void DropMemoryFiles();

// Closes every open file; created files are discarded, not put in place. The application calls it at
// exit; an atexit hook calls it too.
void DiscardOpenFiles();

enum class FileRead { Ok, Missing, Failed };

// The whole contents of a regular file of at most `limit` bytes; Failed for a file that exists but
// cannot be read, is not a regular file or is larger.
FileRead ReadFileContents(const std::string& path, std::size_t limit, std::string* contents);

}  // namespace platform
