/*
 * Holds a picture as one zeroed block of pixels, row after row without padding. The buffer owns
 * the block and frees it; the surface adds the size, the bounds checks and the 1-bit rule. Set and
 * Fill keep to the bounds, while Row leaves the range to its caller.
 */
#include "platform/gdi/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {

PixelBuffer::PixelBuffer(std::size_t count) {
  if (count == 0) return;
  // calloc takes a large block cleared from the system, so its pages are only touched when drawn on.
  data_ = static_cast<Pixel*>(std::calloc(count, sizeof(Pixel)));
  if (!data_) throw std::bad_alloc();
  size_ = count;
}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : PixelBuffer(other.size_) {
  if (size_) std::memcpy(data_, other.data_, size_ * sizeof(Pixel));
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
  // Copies first and then moves, so a failed allocation leaves the old pixels in place.
  if (this != &other) *this = PixelBuffer(other);
  return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept : data_(other.data_), size_(other.size_) {
  other.data_ = nullptr;
  other.size_ = 0;
}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = other.data_;
    size_ = other.size_;
    other.data_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

PixelBuffer::~PixelBuffer() { std::free(data_); }

Surface::Surface(int width, int height, bool mono) : mono_(mono) {
  if (width > 0 && height > 0) {
    width_ = width;
    height_ = height;
    // Multiplied as size_t, since 50000 x 50000 would overflow a 32-bit int.
    pixels_ = PixelBuffer(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  }
}

Pixel Surface::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Row(y)[x];
}

void Surface::Set(int x, int y, Pixel p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // On a 1-bit bitmap value 1 is white here but black through Fill, which uses Fit.
  Row(y)[x] = mono_ ? (p ? kPixelMask : 0) : (p & kPixelMask);
}

void Surface::Fill(const RECT& r, Pixel p) {
  const int l = std::max<int>(r.left, 0), t = std::max<int>(r.top, 0);
  const int rr = std::min<int>(r.right, width_), b = std::min<int>(r.bottom, height_);
  if (l >= rr || t >= b) return;
  p = Fit(p);
  for (int y = t; y < b; ++y) std::fill(Row(y) + l, Row(y) + rr, p);
}

Pixel Surface::Fit(Pixel p) const {
  p &= kPixelMask;
  if (!mono_) return p;
  const unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  // 0x808080 sums to exactly 384 and turns white; 0x7F7F7F sums to 381 and turns black.
  return sum >= 384 ? kPixelMask : 0;
}

}  // namespace platform
