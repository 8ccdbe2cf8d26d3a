#pragma once
// A memory DC holding a bitmap of its own, for pixel tests.

#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"

namespace gditest {

class Canvas {
 public:
  Canvas(int w, int h, bool mono = false, COLORREF fill = 0x808080) {
    dc = CreateCompatibleDC(0);
    bmp = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bmp);
    Surface().Fill(RECT{0, 0, w, h}, platform::ColorToPixel(fill));
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  platform::Surface& Surface() { return *platform::BitmapSurface(bmp); }
  platform::Pixel At(int x, int y) { return Surface().Get(x, y); }
  void Set(int x, int y, platform::Pixel p) { Surface().Set(x, y, p); }

  // The rows of r as text: one character per pixel, '#' where the pixel is `ink`, '.' elsewhere.
  std::string Picture(const RECT& r, platform::Pixel ink) {
    std::string s;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) s += At(x, y) == ink ? '#' : '.';
      s += '\n';
    }
    return s;
  }
  // Counts the pixels of r that are `p`.
  int Count(const RECT& r, platform::Pixel p) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == p;
    return n;
  }

  HDC dc = 0;
  HBITMAP bmp = 0;
  HGDIOBJ old = 0;
};

}  // namespace gditest
