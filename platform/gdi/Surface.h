#pragma once
// A picture in memory: 32-bit 0x00RRGGBB pixels, or a 1-bit bitmap. A 1-bit bitmap keeps one 32-bit
// word per pixel too, 0 for black and 0x00FFFFFF for white, so that every raster operation works on
// both kinds alike and a result stays black or white.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi/Color.h"
#include "platform/sys/Types.h"

namespace platform {

// Pixels that start as zeros without being written: a large picture's memory comes from the system
// already cleared, and a page is only touched when something is drawn on it.
class PixelBuffer {
 public:
  PixelBuffer() = default;
  explicit PixelBuffer(std::size_t count);
  PixelBuffer(const PixelBuffer& other);
  PixelBuffer& operator=(const PixelBuffer& other);
  PixelBuffer(PixelBuffer&& other) noexcept;
  PixelBuffer& operator=(PixelBuffer&& other) noexcept;
  ~PixelBuffer();
  Pixel* data() { return data_; }
  const Pixel* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  Pixel* data_ = nullptr;
  std::size_t size_ = 0;
};

class Surface {
 public:
  Surface() = default;
  // Filled with black; a size of 0 or below in either direction gives an empty surface.
  Surface(int width, int height, bool mono = false);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsMono() const { return mono_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0; }
  RECT Bounds() const { return RECT{0, 0, width_, height_}; }

  Pixel* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
  const Pixel* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
  }
  Pixel* Data() { return pixels_.data(); }
  const Pixel* Data() const { return pixels_.data(); }

  // Checked single pixels: outside the surface Get gives 0 and Set does nothing. Set on a 1-bit
  // bitmap stores white for any non-zero value.
  Pixel Get(int x, int y) const;
  void Set(int x, int y, Pixel p);
  // Fills the part of r inside the surface.
  void Fill(const RECT& r, Pixel p);

  // The stored value a colour becomes: itself on 32 bits; on 1 bit black or white, whichever is
  // nearer (white when red + green + blue is at least 384).
  Pixel Fit(Pixel p) const;

 private:
  int width_ = 0;
  int height_ = 0;
  bool mono_ = false;
  PixelBuffer pixels_;
};

}  // namespace platform
