#include "platform/gdi/Color.h"

namespace platform {

namespace {

// The twenty static colours of the default palette, as 0x00RRGGBB.
constexpr Pixel kDefaultPalette[20] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
    0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

}  // namespace

Pixel DefaultPalettePixel(unsigned index) { return index < 20 ? kDefaultPalette[index] : 0; }

Pixel ColorToPixel(COLORREF c) {
  if ((c >> 24) == 0x01) return DefaultPalettePixel(c & 0xFFFF);
  return RgbToPixel(c & 0x00FFFFFF);
}

}  // namespace platform
