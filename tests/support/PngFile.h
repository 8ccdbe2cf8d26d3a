#pragma once
// A small PNG writer for test screenshots: 24-bit RGB, uncompressed deflate blocks, no libraries.

#include <cstdint>
#include <filesystem>

namespace mgtest {

// Writes width x height pixels of 0x00RRGGBB (rows top first, `stride` pixels apart). False when the
// file cannot be written.
bool SavePng(const std::filesystem::path& path, int width, int height, const std::uint32_t* pixels, int stride);

}  // namespace mgtest
