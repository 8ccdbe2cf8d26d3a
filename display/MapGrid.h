#pragma once
// The hex outlines of a block of cells on white, ANDed over the map picture to draw the grid. Its
// first column is a high (odd-type) column.

#include <cstdint>

#include "display/MapScale.h"
#include "platform/gdi/GdiObjects.h"

class TMapGrid {
 public:
  TMapGrid(HDC dc, const TMapScale& scale, std::int16_t cols, std::int16_t rows);
  ~TMapGrid();
  TMapGrid(const TMapGrid&) = delete;
  TMapGrid& operator=(const TMapGrid&) = delete;

  TBitmap* Bitmap = nullptr;
};
