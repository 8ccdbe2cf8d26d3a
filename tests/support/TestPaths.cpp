/*
 * Builds the fixed test paths from the two folders compiled in as MG_BUILD_DIR and MG_SOURCE_DIR;
 * WorkDir instead follows the process's current folder.
 */
#include "tests/support/TestPaths.h"

#include <unistd.h>

namespace mgtest {

std::filesystem::path BuildDir() { return MG_BUILD_DIR; }
std::filesystem::path SourceDir() { return MG_SOURCE_DIR; }
std::filesystem::path DataDir() { return BuildDir() / "data"; }

std::filesystem::path ArtifactDir(const std::string& folder) {
  auto dir = BuildDir() / "artifacts" / folder;
  std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path WorkDir() { return std::filesystem::current_path(); }

}  // namespace mgtest
