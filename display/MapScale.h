#pragma once
// The two map scales: drawing sizes of a hex and the hex bitmaps (outline, mask, inverse mask).

#include <cstdint>

class TBitmap;

// Pairs of scales are indexed by zoom: 0 the Op scale, 1 the Tac scale.
constexpr int ZoomOp = 0;
constexpr int ZoomTac = 1;

struct TMapScale {
  constexpr TMapScale(std::int16_t slant, std::int16_t hexW, std::int16_t hexH, std::int16_t halfW,
                      std::int16_t halfH, std::int16_t flatEdge, std::int16_t colPitch)
      : Slant(slant), HexW(hexW), HexH(hexH), HalfW(halfW), HalfH(halfH), FlatEdge(flatEdge), ColPitch(colPitch) {}

  std::int16_t Slant;     // the flat top edge starts at x = Slant + 1
  std::int16_t HexW;      // the right vertex is at x = HexW
  std::int16_t HexH;      // hex height and row pitch
  std::int16_t HalfW;
  std::int16_t HalfH;     // row of the side vertices; how much lower an even column stands
  std::int16_t FlatEdge;  // the flat edges run from x = Slant + 1 to Slant + FlatEdge
  std::int16_t ColPitch;  // distance between neighbouring columns' cells
  // The hex bitmaps, owned by the record; copies share them and never free them.
  TBitmap* Outline = nullptr;
  TBitmap* HexMask = nullptr;
  TBitmap* InvHexMask = nullptr;

  void FreeBitmaps();
  // Draws the three bitmaps from the cell rule (false when one could not be made).
  bool MakeBitmaps();
};

inline TMapScale TacScale{15, 76, 64, 38, 32, 45, 60};
inline TMapScale OpScale{7, 38, 32, 19, 16, 23, 30};

// The hex bitmaps' pixels, from the cell rule: a slanted edge moves one pixel sideways every two rows.
enum class HexBitmapKind { Outline, HexMask, InvHexMask };
// Width and height of the bitmaps: 96 x 66 at the Tac scale, 64 x 34 at the Op scale.
int HexBitmapWidth(const TMapScale& s);
int HexBitmapHeight(const TMapScale& s);
// True for a white pixel (colour 1) of the bitmap at (x, y).
bool HexBitmapPixel(const TMapScale& s, HexBitmapKind kind, int x, int y);
