#pragma once
// Windows BMP files over a plain in-memory image: 1, 4, 8 and 24 bits a pixel, uncompressed, with the
// 40-byte information header. Independent of surfaces and DCs, so the data tools can use it alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One colour-table entry, in the file's order of bytes (blue, green, red, reserved).
struct BmpColor {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  std::uint8_t reserved = 0;
  friend bool operator==(const BmpColor&, const BmpColor&) = default;
};

// Rows are kept as the file stores them: bottom row first, each padded to a multiple of 4 bytes, so
// they can go to SetDIBits as they are.
struct BmpImage {
  int width = 0;
  int height = 0;    // always positive here; top-down files are turned bottom-up on reading
  int bitCount = 0;  // 1, 4, 8 or 24
  std::vector<BmpColor> colors;  // may be shorter than 2^bitCount; indices past it read as black
  std::vector<std::uint8_t> bits;

  // Bytes of one stored row: ((bitCount * width + 31) / 32) * 4.
  std::size_t RowBytes() const;
  // Makes a blank image (every pixel index 0) with a colour table of 2^bitCount black entries for
  // 1, 4 and 8 bits. False when the size or bit count is not one the format allows.
  bool Create(int w, int h, int bits);
  // Pixel y counted from the top, as the picture shows. Index for 1, 4 and 8 bits; for 24 bits the
  // pixel as 0x00RRGGBB. Out-of-range coordinates read 0 and write nothing.
  std::uint32_t GetIndex(int x, int y) const;
  void SetIndex(int x, int y, std::uint32_t value);
  // The pixel's colour as 0x00RRGGBB, through the colour table for indexed images.
  std::uint32_t GetRgb(int x, int y) const;
  // The stored row of picture row y (counted from the top).
  const std::uint8_t* Row(int y) const;
  std::uint8_t* Row(int y);
};

enum class BmpError {
  None = 0,
  Truncated,       // the file ends before its headers, colour table or pixel rows do
  NotBmp,          // does not begin with "BM"
  HeaderSize,      // information header size is not 40
  Compressed,      // compression field not 0
  BitCount,        // bits per pixel other than 1, 4, 8, 24, or more than one plane
  ColorCount,      // more colours than the bit count can index
  Size,            // zero or negative width, zero height, or a picture larger than we accept
  DataOffset,      // pixel data said to start inside the headers or past the end of the file
  OpenFailed,      // the file could not be opened or read
  WriteFailed,     // the file could not be written
  BadImage,        // an image given to the writer is inconsistent
};

// A short text for the error, for messages and logs.
const char* BmpErrorText(BmpError e);

// The largest width or height we read or write; the map picture is 1697 x 1698.
constexpr int kBmpMaxSide = 8192;

BmpError ReadBmp(const std::uint8_t* data, std::size_t size, BmpImage* out);
BmpError WriteBmp(const BmpImage& image, std::vector<std::uint8_t>* out);

// Whole files. Saving writes "<path>.tmp" and renames it over the path, so a failed write leaves the
// old file as it was.
BmpError LoadBmpFile(const std::string& path, BmpImage* out);
BmpError SaveBmpFile(const std::string& path, const BmpImage& image);

}  // namespace platform
