#pragma once
// Paths into the build tree for tests.

#include <filesystem>
#include <string>

namespace mgtest {

std::filesystem::path BuildDir();
std::filesystem::path SourceDir();
// The built data files ("mossgrov.ter", "ScenData/..."), as the build makes them.
std::filesystem::path DataDir();
// <build>/artifacts/<folder>/, made on demand: screenshots and other things to look at.
std::filesystem::path ArtifactDir(const std::string& folder);
// The test case's own working folder, emptied when the case started.
std::filesystem::path WorkDir();

}  // namespace mgtest
