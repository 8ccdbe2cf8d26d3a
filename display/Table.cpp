/*
 * Computes the geometry of a bordered grid and draws it in layers. Column widths are read from row
 * 0 and row heights from column 0, so a table needs at least one of each, and cells in a line must
 * agree in size. GetSize, GetCellRect and the separators in Paint repeat the same spacing of 2
 * pixels between cells; a change to one has to be made in all three.
 */
#include "display/Table.h"

#include <string>

#include "platform/gdi/Dc.h"
#include "platform/text/Text.h"

// DrawText's flags of a fresh cell: centred on one line, no '&' prefixes.
constexpr std::uint32_t InitialCellFormat = 0x0001 | 0x0004 | 0x0020 | 0x0800;

TTable::TTable(POINT origin, std::int16_t rows, const std::int16_t* rowHeights, std::int16_t cols,
               const std::int16_t* colWidths)
    : Origin(origin), Rows(rows), Cols(cols) {
  Cells.assign(rows > 0 ? rows : 0, std::vector<TTableCell>(cols > 0 ? cols : 0));
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) Cells[r][c] = {colWidths[c], rowHeights[r], InitialCellFormat, 0};
}

// Three columns 10 wide take 2 * 3 + 3 + 30 = 39 pixels, the 2-pixel frame on both sides included.
SIZE TTable::GetSize() const {
  LONG w = 2 * Cols + 3, h = 2 * Rows + 3;
  for (int c = 0; c < Cols; ++c) w += Cells[0][c].Width;
  for (int r = 0; r < Rows; ++r) h += Cells[r][0].Height;
  return {w, h};
}

// A row or column of -1 means none. The flags replace the old ones, so where a row and a column
// cross, the later call decides.
void TTable::SetLineFlags(std::uint32_t flags, std::int16_t row, std::int16_t col) {
  if (row != -1 && row >= 0 && row < Rows)
    for (auto& cell : Cells[row]) cell.LineFlags = flags;
  if (col != -1 && col >= 0 && col < Cols)
    for (auto& line : Cells) line[col].LineFlags = flags;
}

// The right and bottom edges lie one past the cell. With columns 10 wide and Origin.x = 0, column
// 0 runs from 2 to 13, the separator sits at 13 and column 1 starts at 14. The position is not
// checked here.
RECT TTable::GetCellRect(const TCellPos& pos) const {
  LONG left = Origin.x + 2, top = Origin.y + 2;
  for (int c = 0; c < pos.Col; ++c) left += Cells[0][c].Width + 2;
  for (int r = 0; r < pos.Row; ++r) top += Cells[r][0].Height + 2;
  const auto& cell = Cells[pos.Row][pos.Col];
  return {left, top, left + cell.Width + 1, top + cell.Height + 1};
}

// Leaves out the pixels of the white edge and of any grey line, so text does not touch them.
RECT TTable::GetCellInnerRect(const TCellPos& pos) const {
  RECT r = GetCellRect(pos);
  const auto flags = Cells[pos.Row][pos.Col].LineFlags;
  r.left += 1;
  r.top += 1;
  if (flags & CellLineRight) r.right -= 1;
  if (flags & CellLineBottom) r.bottom -= 1;
  return r;
}

void TTable::Paint(TDC& dc, bool flat) const {
  const SIZE size = GetSize();
  const int left = Origin.x, top = Origin.y, right = Origin.x + size.cx, bottom = Origin.y + size.cy;
  {
    // PS_INSIDEFRAME keeps the 2-pixel frame within the size that GetSize reports.
    TPen frame(TColor::Black, 2, PS_INSIDEFRAME);
    TBrush face{TColor(FaceColor)};
    dc.SelectObject(frame);
    dc.SelectObject(face);
    dc.Rectangle(left, top, right, bottom);
    // Pen and brush are put back before they go out of scope, as GDI objects should not be deleted
    // while selected.
    dc.RestorePen();
    dc.RestoreBrush();
  }
  dc.SelectStockObject(BLACK_PEN);
  int y = top + 1;
  // Stops one short of the last row, since the frame closes the table there.
  for (int r = 0; r + 1 < Rows; ++r) {
    y += Cells[r][0].Height + 2;
    dc.MoveTo(left + 2, y);
    dc.LineTo(right - 1, y);
  }
  int x = left + 1;
  for (int c = 0; c + 1 < Cols; ++c) {
    x += Cells[0][c].Width + 2;
    dc.MoveTo(x, top + 2);
    dc.LineTo(x, bottom - 1);
  }
  dc.RestorePen();
  if (flat) return;
  dc.SelectStockObject(WHITE_PEN);
  for (std::int16_t r = 0; r < Rows; ++r)
    for (std::int16_t c = 0; c < Cols; ++c) {
      const RECT cell = GetCellRect({r, c});
      dc.MoveTo(cell.left, cell.top);
      dc.LineTo(cell.right, cell.top);
      dc.MoveTo(cell.left, cell.top);
      dc.LineTo(cell.left, cell.bottom);
    }
  dc.RestorePen();
  TPen grey(TColor::Gray, 1, PS_SOLID);
  dc.SelectObject(grey);
  for (std::int16_t c = 0; c < Cols; ++c)
    for (std::int16_t r = 0; r < Rows; ++r) {
      const RECT cell = GetCellRect({r, c});
      const auto flags = Cells[r][c].LineFlags;
      if (flags & CellLineBottom) {
        // LineTo does not draw its end point, so the line stops short of the white left edge.
        dc.MoveTo(cell.right - 1, cell.bottom - 1);
        dc.LineTo(cell.left, cell.bottom - 1);
      }
      if (flags & CellLineRight) {
        dc.MoveTo(cell.right - 1, cell.bottom - 1);
        // Ends at top - 1 so that the topmost pixel is covered too, over the end of the white
        // edge.
        dc.LineTo(cell.right - 1, cell.top - 1);
      }
    }
  dc.RestorePen();
}

void TTable::DrawCellText(TDC& dc, const TCellPos& pos, const char* text, std::uint32_t format) const {
  // A position outside the table or a null text draws nothing, so GetCellInnerRect gets a valid
  // cell.
  if (pos.Row < 0 || pos.Row >= Rows || pos.Col < 0 || pos.Col >= Cols || !text) return;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  if (format == 0) format = Cells[pos.Row][pos.Col].Format;
  RECT r = GetCellInnerRect(pos);
  // Centred text needs no margin; other text is kept off the left edge.
  if (!(format & DT_CENTER)) r.left += TextMargin;
  DrawText(dc, text, -1, &r, static_cast<std::uint16_t>(format));
  SetBkMode(dc, oldMode);
}

void TTable::DrawCellNumber(TDC& dc, const TCellPos& pos, std::int16_t value, std::uint32_t format) const {
  DrawCellText(dc, pos, std::to_string(value).c_str(), format);
}
