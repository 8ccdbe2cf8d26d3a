/*
 * Implements the _lopen family of file calls on POSIX descriptors, with handles that are keys into
 * one locked table. A created file is written under a temporary name and takes its real name only
 * when _lclose finds that all went well, so a failed or abandoned write leaves the old file as it
 * was. Names registered with SetMemoryFile are served from memory and come before the disk. Files
 * still open at exit are discarded.
 */
#include "platform/sys/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/sys/FileLookup.h"
#include "platform/sys/Unsupported.h"

namespace {

// The byte count that _lread and _lwrite return on failure.
constexpr UINT kCountError = static_cast<UINT>(HFILE_ERROR);

struct OpenFile {
  int fd = -1;
  bool created = false;
  bool failed = false;  // a write fell short: the close discards the file
  std::string path;     // the real name
  std::string temp;     // created files: where the bytes go until the close
  // A file served from memory (fd -1): its bytes and the read position.
  const std::uint8_t* memory = nullptr;
  std::size_t memorySize = 0, memoryAt = 0;
};

struct MemoryFile {
  std::string key;  // the name with '/' for '\' and its ASCII letters in lower case
  const std::uint8_t* data;
  std::size_t size;
};

// The lock guards all the other members. Register expects its caller to hold it.
struct Files {
  std::mutex lock;
  std::map<HFILE, OpenFile> open;
  HFILE last = 0;
  std::vector<MemoryFile> memory;
};

// Turns "Data\Sky.BMP" into "data/sky.bmp". Registering and opening both go through here, so the
// two spellings meet.
std::string MemoryKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

Files& TheFiles() {
  static Files* files = new Files;  // never destroyed: the exit hook runs after static destructors
  return *files;
}

void ExitHook() { platform::DiscardOpenFiles(); }

// Hands out ids from 1 up and starts again at 1 after INT_MAX, skipping those still open, so
// neither 0 nor a negative id is ever issued. The first call also installs the exit hook.
HFILE Register(Files& f, OpenFile file) {
  static std::once_flag hook;
  std::call_once(hook, [] { std::atexit(ExitHook); });
  HFILE id = f.last;
  do {
    id = id == INT_MAX ? 1 : id + 1;  // ids are not reused soon, so a stale handle finds nothing
  } while (f.open.count(id));
  f.last = id;
  f.open.emplace(id, std::move(file));
  return id;
}

// "save/a.dat" gives "save", "/a.dat" gives "/" and "a.dat" gives ".".
std::string FolderOf(const std::string& path) {
  auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A rename is durable once the folder that holds it is on the disk.
void SyncFolder(const std::string& path) {
  int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool CloseCreated(OpenFile& file) {
  // The data is synced before the rename; otherwise a crash could leave the real name on a file
  // whose bytes never reached the disk.
  bool ok = !file.failed && ::fsync(file.fd) == 0;
  // The close stands first in the expression so that the descriptor is released even when the file
  // has already failed.
  ok = ::close(file.fd) == 0 && ok;
  if (ok && ::rename(file.temp.c_str(), file.path.c_str()) == 0) {
    SyncFolder(file.path);
    return true;
  }
  ::unlink(file.temp.c_str());
  return false;
}

}  // namespace

namespace platform {

HFILE OpenFileAt(const std::string& path) {
  // O_NONBLOCK keeps the open from hanging on a pipe with no writer. It is cleared again once the
  // file has proved to be a regular one.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return HFILE_ERROR;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {  // a folder, a pipe or a device is no file
    ::close(fd);
    return HFILE_ERROR;
  }
  ::fcntl(fd, F_SETFL, 0);
  auto& f = TheFiles();
  std::lock_guard guard(f.lock);
  return Register(f, OpenFile{fd, false, false, path, {}});
}

HFILE CreateFileAt(const std::string& path) {
  struct stat st;
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) return HFILE_ERROR;
  std::string temp = path + ".tmp";
  // A stale temporary file goes first; O_EXCL then makes a new one and never follows a link.
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return HFILE_ERROR;
  // The rename will put a new file in place of the old one, so the old permissions are carried
  // over here.
  if (exists) ::fchmod(fd, st.st_mode & 07777);
  auto& f = TheFiles();
  std::lock_guard guard(f.lock);
  return Register(f, OpenFile{fd, true, false, path, std::move(temp)});
}

// Closes without renaming, so for a created file the bytes written are lost and the file under the
// real name is untouched. False means the handle is unknown.
bool DiscardFile(HFILE file) {
  auto& f = TheFiles();
  std::lock_guard guard(f.lock);
  auto it = f.open.find(file);
  if (it == f.open.end()) return false;
  ::close(it->second.fd);
  if (it->second.created) ::unlink(it->second.temp.c_str());
  f.open.erase(it);
  return true;
}

// Keeps the pointer and not the bytes, so the data must outlive the registration and also the
// handles opened from it. Registering a name again replaces its entry, while handles already open
// go on reading the earlier bytes.
void SetMemoryFile(const std::string& name, const void* data, std::size_t size) {
  auto& f = TheFiles();
  std::lock_guard guard(f.lock);
  std::string key = MemoryKey(name);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  for (MemoryFile& m : f.memory)
    if (m.key == key) {
      m.data = bytes;
      m.size = size;
      return;
    }
  f.memory.push_back({std::move(key), bytes, size});
}

// Later opens no longer find these names, but open handles carry their own pointer and size and
// still read.
void DropMemoryFiles() {
  auto& f = TheFiles();
  std::lock_guard guard(f.lock);
  f.memory.clear();
}

void DiscardOpenFiles() {
  auto& f = TheFiles();
  std::lock_guard guard(f.lock);
  for (auto& [id, file] : f.open) {
    if (file.fd < 0) continue;
    ::close(file.fd);
    if (file.created) ::unlink(file.temp.c_str());
  }
  f.open.clear();
}

// A file of exactly limit bytes is accepted. On a result other than Ok the contents are empty,
// never a partial read.
FileRead ReadFileContents(const std::string& path, std::size_t limit, std::string* contents) {
  contents->clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A path that runs through something that is not a folder counts as missing too.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
  struct stat st;
  FileRead result = FileRead::Ok;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > limit) {
    result = FileRead::Failed;
  } else {
    char buf[8192];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      // Checked again while reading, since the file may grow after its size was taken.
      if (n < 0 || contents->size() + static_cast<std::size_t>(n) > limit) {
        result = FileRead::Failed;
        break;
      }
      if (n == 0) break;
      contents->append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (result != FileRead::Ok) contents->clear();
  return result;
}

}  // namespace platform

HFILE _lopen(const char* name, int mode) {
  if (mode != OF_READ) {
    platform::Unsupported("_lopen mode", mode);
    return HFILE_ERROR;
  }
  if (!name) return HFILE_ERROR;
  {
    auto& f = TheFiles();
    // The guard must end with this block: OpenFileAt takes the same lock, which cannot be taken
    // twice by one thread.
    std::lock_guard guard(f.lock);
    if (!f.memory.empty()) {
      const std::string key = MemoryKey(name);
      for (const MemoryFile& m : f.memory)
        if (m.key == key) {
          OpenFile file;
          file.path = name;
          file.memory = m.data;
          file.memorySize = m.size;
          return Register(f, std::move(file));
        }
    }
  }
  auto path = platform::FindFileForReading(name);
  return path ? platform::OpenFileAt(*path) : HFILE_ERROR;
}

HFILE _lcreat(const char* name, int attribute) {
  if (attribute != 0) {
    platform::Unsupported("_lcreat attribute", attribute);
    return HFILE_ERROR;
  }
  if (!name) return HFILE_ERROR;
  auto path = platform::PathForCreating(name);
  return path ? platform::CreateFileAt(*path) : HFILE_ERROR;
}

// Returns fewer bytes than asked at the end of the file, and 0 once there. An error after some
// bytes returns those bytes; one before the first gives kCountError.
UINT _lread(HFILE file, void* buffer, UINT bytes) {
  auto& f = TheFiles();
  std::lock_guard guard(f.lock);
  auto it = f.open.find(file);
  if (it == f.open.end() || (!buffer && bytes > 0)) return kCountError;
  if (OpenFile& o = it->second; o.fd < 0) {
    // With 10 bytes in memory and 8 already read, a request for 5 gives 2 and the next gives 0.
    const std::size_t n = std::min<std::size_t>(bytes, o.memorySize - o.memoryAt);
    if (n > 0) std::memcpy(buffer, o.memory + o.memoryAt, n);
    o.memoryAt += n;
    return static_cast<UINT>(n);
  }
  UINT done = 0;
  while (done < bytes) {
    ssize_t n = ::read(it->second.fd, static_cast<char*>(buffer) + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return done > 0 ? done : kCountError;
    if (n == 0) break;
    done += static_cast<UINT>(n);
  }
  return done;
}

// Gives -1 for an unknown handle or when the position or size cannot be read. The seek by 0 only
// asks for the position, and a file that has shrunk below it gives 0.
std::int64_t platform::FileBytesLeft(HFILE file) {
  auto& f = TheFiles();
  std::lock_guard guard(f.lock);
  auto it = f.open.find(file);
  if (it == f.open.end()) return -1;
  if (it->second.fd < 0) return static_cast<std::int64_t>(it->second.memorySize - it->second.memoryAt);
  struct stat st {};
  const off_t at = ::lseek(it->second.fd, 0, SEEK_CUR);
  if (at < 0 || ::fstat(it->second.fd, &st) != 0) return -1;
  return st.st_size > at ? static_cast<std::int64_t>(st.st_size - at) : 0;
}

// Accepts only handles from _lcreat. The loop carries on after a short write until everything is
// out or an error stops it.
UINT _lwrite(HFILE file, const char* buffer, UINT bytes) {
  auto& f = TheFiles();
  std::lock_guard guard(f.lock);
  auto it = f.open.find(file);
  if (it == f.open.end()) return kCountError;
  OpenFile& o = it->second;
  if (!o.created || (!buffer && bytes > 0)) return kCountError;
  UINT done = 0;
  while (done < bytes) {
    ssize_t n = ::write(o.fd, buffer + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<UINT>(n);
  }
  if (done < bytes) {
    // The mark stays for the life of the handle. If 60 of 100 bytes fit, this call returns 60, and
    // _lclose later discards the file and fails, even if further writes succeed.
    o.failed = true;
    return done > 0 ? done : kCountError;
  }
  return done;
}

HFILE _lclose(HFILE file) {
  OpenFile closing;
  {
    auto& f = TheFiles();
    std::lock_guard guard(f.lock);
    auto it = f.open.find(file);
    if (it == f.open.end()) return HFILE_ERROR;
    // The entry leaves the table first, so the slow sync and rename run without the lock. The
    // handle is invalid from here on, whatever the close returns.
    closing = std::move(it->second);
    f.open.erase(it);
  }
  if (closing.fd < 0) return 0;
  if (!closing.created) return ::close(closing.fd) == 0 ? 0 : HFILE_ERROR;
  return CloseCreated(closing) ? 0 : HFILE_ERROR;
}
