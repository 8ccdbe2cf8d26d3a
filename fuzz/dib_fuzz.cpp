// Pixel rows handed to a bitmap under a header read from a file: a 40-byte information header, a
// colour table of 256 entries, then the rows. The harness hands over as many whole rows as it has,
// as the map picture's reader does.

#include <cstdint>
#include <cstring>

#include "platform/gdi/Gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 40 + 1024) return 0;
  BITMAPINFO info;
  std::memcpy(&info.bmiHeader, data, 40);
  std::memcpy(reinterpret_cast<std::uint8_t*>(&info) + sizeof info.bmiHeader, data + 40, 1024);
  const std::uint8_t* bits = data + 40 + 1024;
  const std::size_t left = size - 40 - 1024;
  const long long width = info.bmiHeader.biWidth;
  if (width <= 0 || width > 4096) return 0;
  const std::size_t rowBytes = (static_cast<std::size_t>(info.bmiHeader.biBitCount) * static_cast<std::size_t>(width) + 31) / 32 * 4;
  if (rowBytes == 0) return 0;
  const UINT lines = static_cast<UINT>(left / rowBytes);
  HBITMAP bmp = CreateCompatibleBitmap(0, 64, 64);
  const UINT start = info.bmiHeader.biClrImportant % 128;
  (void)SetDIBits(0, bmp, start, lines, bits, &info, info.bmiHeader.biXPelsPerMeter & 1 ? DIB_PAL_COLORS : DIB_RGB_COLORS);
  // A whole picture only when its rows are all there, so the bitmap's size is bounded by the input.
  const long long height = info.bmiHeader.biHeight < 0 ? -static_cast<long long>(info.bmiHeader.biHeight)
                                                       : static_cast<long long>(info.bmiHeader.biHeight);
  if (height > 0 && lines >= height) {
    HDC dc = CreateCompatibleDC(0);
    if (HBITMAP made = CreateDIBitmap(dc, &info.bmiHeader, CBM_INIT, bits, &info, DIB_RGB_COLORS)) DeleteObject(made);
    DeleteDC(dc);
  }
  DeleteObject(bmp);
  return 0;
}
