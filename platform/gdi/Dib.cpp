/*
 * Builds a TDib from a header with its colour table, or from a BMP picture whose rows it copies.
 */
#include "platform/gdi/Dib.h"

#include <algorithm>

int TDib::ColorsOf(const BITMAPINFOHEADER& h) {
  if (h.biClrUsed != 0) return static_cast<int>(std::min<DWORD>(h.biClrUsed, 256));
  if (h.biBitCount == 1 || h.biBitCount == 4 || h.biBitCount == 8) return 1 << h.biBitCount;
  return 0;
}

TDib::TDib(const BITMAPINFO& info) : Info(info) {
  NumColorsUsed = ColorsOf(info.bmiHeader);
  Info.bmiHeader.biSize = 40;
  // Blanks the entries past the used count: with 16 colours, 16 to 255 become zero.
  for (int i = NumColorsUsed; i < 256; ++i) Info.bmiColors[i] = RGBQUAD{};
}

TDib::TDib(const platform::BmpImage& image) {
  platform::BmpInfo(image, &Info);
  Info.bmiHeader.biSizeImage = static_cast<DWORD>(image.bits.size());
  NumColorsUsed = ColorsOf(Info.bmiHeader);
  Bits = image.bits;
}
