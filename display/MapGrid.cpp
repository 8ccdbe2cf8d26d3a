#include "display/MapGrid.h"

#include "platform/gdi/Dc.h"

TMapGrid::TMapGrid(HDC dc, const TMapScale& s, std::int16_t cols, std::int16_t rows) {
  const auto w = static_cast<std::int16_t>((cols - 1) * s.ColPitch + 2 * s.HalfW + 1);
  const auto h = static_cast<std::int16_t>(rows * s.HexH + s.HalfH + 2);
  const int width = (w + 31) / 32 * 32;
  Bitmap = new TBitmap(dc, width, h);
  if (!s.Outline || !Bitmap->IsOK()) return;
  TMemoryDC grid(dc);
  TMemoryDC outline(dc);
  grid.SelectObject(*Bitmap);
  outline.SelectObject(*s.Outline);
  grid.PatBlt(0, 0, width, h, WHITENESS);
  // Later copies leave every shared edge black: an outline's inside is white but covers only the
  // hex, and neighbouring cells' outlines fall on the same pixels.
  for (int i = 1; i <= cols; ++i) {
    const int x = (i - 1) * s.ColPitch;
    for (int j = 1; j <= rows; ++j) {
      const int y = (j - 1) * s.HexH + ((i & 1) == 0 ? s.HalfH : 0);
      grid.BitBlt(x, y, s.HexW + 1, s.HexH + 2, outline, 0, 0, SRCCOPY);
    }
  }
}

TMapGrid::~TMapGrid() { delete Bitmap; }
