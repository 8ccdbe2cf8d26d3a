// Stand-in for the handle file I/O until the system services land; removed when they do.

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/sys/FileIo.h"

namespace {
// One entry for each descriptor _lcreat hands out. Path is the final name; the bytes stay in Path
// plus ".tmp" until _lclose renames or removes it.
struct Created {
  std::string Path;
  bool Failed = false;
};
std::map<int, Created> gCreated;

std::string Native(const char* name) {
  std::string s(name);
  for (char& c : s)
    if (c == '\\') c = '/';
  return s;
}
}  // namespace

HFILE _lopen(const char* name, int) {
  std::string p = Native(name);
  int fd = ::open(p.c_str(), O_RDONLY);
  if (fd < 0 && p[0] != '/') {
    // Separators are already converted here, so a name that began with '\' also counts as a full
    // path and gets no second try.
    if (const char* dir = std::getenv("MOSSGROVE_DATA_DIR")) fd = ::open((std::string(dir) + "/" + p).c_str(), O_RDONLY);
  }
  return fd < 0 ? HFILE_ERROR : fd;
}

HFILE _lcreat(const char* name, int) {
  std::string p = Native(name);
  int fd = ::open((p + ".tmp").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return HFILE_ERROR;
  gCreated[fd] = {p, false};
  return fd;
}

UINT _lread(HFILE f, void* buf, UINT n) {
  UINT got = 0;
  // One read may return less than was asked for, so it repeats until n bytes are in or the file
  // ends.
  while (got < n) {
    ssize_t r = ::read(f, static_cast<char*>(buf) + got, n - got);
    if (r < 0) return static_cast<UINT>(HFILE_ERROR);
    if (r == 0) break;
    got += static_cast<UINT>(r);
  }
  return got;
}

UINT _lwrite(HFILE f, const char* buf, UINT n) {
  ssize_t r = ::write(f, buf, n);
  auto it = gCreated.find(f);
  // This flag makes _lclose unlink the temporary file instead of renaming it.
  if (r != static_cast<ssize_t>(n) && it != gCreated.end()) it->second.Failed = true;
  return r < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(r);
}

HFILE _lclose(HFILE f) {
  auto it = gCreated.find(f);
  if (::close(f) != 0) return HFILE_ERROR;
  if (it == gCreated.end()) return 0;
  Created c = it->second;
  // The system may give the closed descriptor's number to the next file opened, so the old entry
  // has to go; the copy in c outlives the erase.
  gCreated.erase(it);
  if (c.Failed) {
    ::unlink((c.Path + ".tmp").c_str());
    return HFILE_ERROR;
  }
  return ::rename((c.Path + ".tmp").c_str(), c.Path.c_str()) == 0 ? 0 : HFILE_ERROR;
}
