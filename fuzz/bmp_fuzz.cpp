// BMP files: read; when one reads, make a bitmap of it, write it back and read that again to the same
// image.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/BmpFile.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::BmpImage image;
  if (platform::ReadBmp(data, size, &image) != platform::BmpError::None) return 0;
  for (int y = 0; y < image.height; y += 1 + image.height / 8)
    for (int x = 0; x < image.width; x += 1 + image.width / 8) (void)image.GetRgb(x, y);
  // The picture as a bitmap, as the resources and the map picture become one.
  if (HBITMAP bmp = platform::CreateBitmapFromBmp(image)) DeleteObject(bmp);
  if (image.bitCount <= 8 && image.colors.empty()) return 0;
  std::vector<std::uint8_t> bytes;
  if (platform::WriteBmp(image, &bytes) != platform::BmpError::None) std::abort();
  platform::BmpImage again;
  if (platform::ReadBmp(bytes.data(), bytes.size(), &again) != platform::BmpError::None) std::abort();
  if (again.bits != image.bits || again.colors != image.colors || again.width != image.width ||
      again.height != image.height)
    std::abort();
  return 0;
}
