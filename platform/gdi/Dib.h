#pragma once
// The framework's device-independent bitmap: an information header, its colour table and, when it
// has them, the pixel rows (bottom row first, rows padded to 4 bytes).

#include <cstdint>
#include <vector>

#include "platform/gdi/BmpFile.h"
#include "platform/gdi/Gdi.h"

class TDib {
 public:
  TDib() = default;
  // The header and colour table of info (the colour count by biClrUsed or the bit count); no rows.
  explicit TDib(const BITMAPINFO& info);
  // A whole picture read from a BMP file.
  explicit TDib(const platform::BmpImage& image);

  bool IsOK() const { return Info.bmiHeader.biWidth > 0 && Info.bmiHeader.biHeight != 0; }
  int Width() const { return Info.bmiHeader.biWidth; }
  int Height() const { return Info.bmiHeader.biHeight < 0 ? -Info.bmiHeader.biHeight : Info.bmiHeader.biHeight; }
  int BitsPerPixel() const { return Info.bmiHeader.biBitCount; }
  int NumColors() const { return NumColorsUsed; }
  const BITMAPINFO* GetInfo() const { return &Info; }
  BITMAPINFO* GetInfo() { return &Info; }
  const BITMAPINFOHEADER* GetInfoHeader() const { return &Info.bmiHeader; }
  const RGBQUAD* GetColors() const { return Info.bmiColors; }
  RGBQUAD* GetColors() { return Info.bmiColors; }
  const std::vector<std::uint8_t>& GetBits() const { return Bits; }
  std::vector<std::uint8_t>& GetBits() { return Bits; }

  // The number of colour-table entries a header implies: biClrUsed, or 2^bits for 1, 4 and 8 bits,
  // never more than 256.
  static int ColorsOf(const BITMAPINFOHEADER& h);

 private:
  BITMAPINFO Info{};
  int NumColorsUsed = 0;
  std::vector<std::uint8_t> Bits;
};

namespace platform {

// A bitmap of a BMP picture: a 1-bit picture becomes a 1-bit bitmap (each pixel white or black by its
// colour-table entry), any other a 32-bit one. 0 when the image is inconsistent.
HBITMAP CreateBitmapFromBmp(const BmpImage& image);
// A BITMAPINFO for a BMP picture's header and colour table.
void BmpInfo(const BmpImage& image, BITMAPINFO* out);

}  // namespace platform
