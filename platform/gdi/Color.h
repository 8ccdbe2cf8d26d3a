#pragma once
// Colours: the game's COLORREF (0x00BBGGRR) and our pixels (0x00RRGGBB). ColorToPixel is the one place
// where one becomes the other.

#include <cstdint>

#include "platform/sys/Types.h"

namespace platform {

using Pixel = std::uint32_t;  // 0x00RRGGBB

constexpr Pixel kPixelMask = 0x00FFFFFF;

// Entry i of the default palette as 0x00RRGGBB (the 20 static colours); index 20 and above give black.
Pixel DefaultPalettePixel(unsigned index);

// COLORREF to pixel. High byte 0x01 (PALETTEINDEX) takes the colour from the default palette; high
// byte 0x02 (PALETTERGB) and anything else use the low three bytes as red, green and blue.
constexpr Pixel RgbToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
Pixel ColorToPixel(COLORREF c);
constexpr COLORREF PixelToColor(Pixel p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

}  // namespace platform

constexpr COLORREF PALETTEINDEX(WORD i) { return 0x01000000u | i; }
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// The framework's colour value with its named colours.
class TColor {
 public:
  constexpr TColor() = default;
  constexpr TColor(COLORREF c) : Value(c) {}  // NOLINT: converts as the framework's does
  constexpr TColor(int r, int g, int b)
      : Value(RGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b))) {}
  constexpr operator COLORREF() const { return Value; }
  constexpr BYTE Red() const { return GetRValue(Value); }
  constexpr BYTE Green() const { return GetGValue(Value); }
  constexpr BYTE Blue() const { return GetBValue(Value); }
  constexpr COLORREF GetValue() const { return Value; }
  friend constexpr bool operator==(const TColor& a, const TColor& b) { return a.Value == b.Value; }

  static const TColor Black;
  static const TColor LtGray;
  static const TColor Gray;
  static const TColor LtRed;
  static const TColor LtGreen;
  static const TColor LtYellow;
  static const TColor LtBlue;
  static const TColor LtMagenta;
  static const TColor LtCyan;
  static const TColor White;

 private:
  COLORREF Value = 0;
};

inline constexpr TColor TColor::Black{0, 0, 0};
inline constexpr TColor TColor::LtGray{192, 192, 192};
inline constexpr TColor TColor::Gray{128, 128, 128};
inline constexpr TColor TColor::LtRed{255, 0, 0};
inline constexpr TColor TColor::LtGreen{0, 255, 0};
inline constexpr TColor TColor::LtYellow{255, 255, 0};
inline constexpr TColor TColor::LtBlue{0, 0, 255};
inline constexpr TColor TColor::LtMagenta{255, 0, 255};
inline constexpr TColor TColor::LtCyan{0, 255, 255};
inline constexpr TColor TColor::White{255, 255, 255};
