#pragma once
// Icon files (.ico): a directory of images, each an information header, the colour pixels bottom row
// first and a 1-bit mask. The images read are the 32-bit ones (alpha, or the mask where every alpha
// is 0) and the 24-bit ones (the mask gives the transparency); the others are refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // width * height pixels 0xAARRGGBB, top row first
};

// The image nearest `wantSize` (the largest not above it, else the smallest above it) of a file's
// bytes. False with the reason in *error when the bytes are no icon this reads.
bool ReadIcon(const std::uint8_t* data, std::size_t size, int wantSize, IconImage* out, std::string* error);
bool LoadIconFile(const std::string& path, int wantSize, IconImage* out, std::string* error);

}  // namespace platform
