/*
 * Sizes a window around a table and fills it with text from a derived class. The constructor turns
 * character counts into pixels with the font that Paint later selects, so measured and drawn text
 * match. Cells() is called at each paint, so the text follows the game while rows and columns stay
 * as constructed.
 */
#include "display/TableWin.h"

#include "display/TextFonts.h"
#include "display/TitleBar.h"
#include "platform/text/Font.h"
#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"

namespace {

// (average character width, line height) of the font on the screen.
SIZE TableTextMetrics(TFont* font) {
  TScreenDC screen;
  const HGDIOBJ old = font ? ::SelectObject(screen, *font) : 0;
  TEXTMETRIC tm{};
  GetTextMetrics(screen, &tm);
  SIZE extent{};
  GetTextExtentPoint32(screen, AvgCharSample, 18, &extent);
  // The old font goes back before the screen context is released.
  if (old) ::SelectObject(screen, old);
  return {AvgCharWidthFromExtent(extent.cx), tm.tmHeight + tm.tmExternalLeading};
}

}  // namespace

// Rows and widths come in as arguments because a virtual Cells() cannot reach the derived class
// during construction.
TTableWin::TTableWin(TWindow* parent, const char* caption, TWinPos& pos, int rows, const std::vector<int>& colChars,
                     COLORREF headingColor)
    : TCenteredWindow(parent, caption, &pos.X, &pos.Y), Font(GetTableFont()), HeadingColor(headingColor) {
  const SIZE m = TableTextMetrics(Font);
  std::vector<std::int16_t> heights(static_cast<std::size_t>(rows), static_cast<std::int16_t>(m.cy + 3));
  std::vector<std::int16_t> widths;
  // A column of 16 characters at an average width of 6 is 96 pixels wide.
  for (int chars : colChars) widths.push_back(static_cast<std::int16_t>(chars * m.cx));
  Table = std::make_unique<TTable>(POINT{0, 0}, static_cast<std::int16_t>(rows), heights.data(),
                                   static_cast<std::int16_t>(widths.size()), widths.data());
  const SIZE size = Table->GetSize();
  SetClientSize(TSize(size.cx, size.cy));
}

void TTableWin::Paint(TDC& dc, bool, TRect&) {
  const HGDIOBJ old = Font ? ::SelectObject(dc, *Font) : 0;
  Table->Paint(dc, false);
  const TCellGrid g = Cells();
  // Bounded by grid and table alike, so cells beyond the fixed size are dropped.
  for (int r = 0; r < g.Rows && r < Table->Rows; ++r) {
    SetTextColor(dc, r == 0 ? HeadingColor : 0);
    for (int c = 0; c < g.Cols && c < Table->Cols; ++c)
      if (!g.At(r, c).empty())
        Table->DrawCellText(dc, {static_cast<std::int16_t>(r), static_cast<std::int16_t>(c)}, g.At(r, c).c_str(), 0);
  }
  if (old) ::SelectObject(dc, old);
}
