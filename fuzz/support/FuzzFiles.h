#pragma once
// For the loaders' fuzz targets: each input is served from memory as the file the loader opens (no
// file is written), and the other files a loader reads are the game's own, as the build makes them.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/sys/FileIo.h"
#include "platform/sys/FileLookup.h"

namespace fuzzfiles {

// The built data files are where the loaders look for every file not served from memory.
inline void UseBuiltData() {
  static bool done = false;
  if (done) return;
  done = true;
  setenv(platform::kDataDirVariable, MG_DATA_DIR, 1);
}

// A real data file loads, or the target cannot do its work: say so and stop.
inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz target set-up failed: %s (are the data files built in %s?)\n", what, MG_DATA_DIR);
  std::abort();
}

inline void ServeInput(const char* name, const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t none = 0;
  platform::SetMemoryFile(name, data ? data : &none, size);
}

}  // namespace fuzzfiles
