#include "display/Table.h"

// DrawText's flags of a fresh cell: centred on one line, no '&' prefixes.
constexpr std::uint32_t InitialCellFormat = 0x0001 | 0x0004 | 0x0020 | 0x0800;

TTable::TTable(POINT origin, std::int16_t rows, const std::int16_t* rowHeights, std::int16_t cols,
               const std::int16_t* colWidths)
    : Origin(origin), Rows(rows), Cols(cols) {
  Cells.assign(rows > 0 ? rows : 0, std::vector<TTableCell>(cols > 0 ? cols : 0));
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Cols; ++c) Cells[r][c] = {colWidths[c], rowHeights[r], InitialCellFormat, 0};
}

SIZE TTable::GetSize() const {
  LONG w = 2 * Cols + 3, h = 2 * Rows + 3;
  for (int c = 0; c < Cols; ++c) w += Cells[0][c].Width;
  for (int r = 0; r < Rows; ++r) h += Cells[r][0].Height;
  return {w, h};
}

void TTable::SetLineFlags(std::uint32_t flags, std::int16_t row, std::int16_t col) {
  if (row != -1 && row >= 0 && row < Rows)
    for (auto& cell : Cells[row]) cell.LineFlags = flags;
  if (col != -1 && col >= 0 && col < Cols)
    for (auto& line : Cells) line[col].LineFlags = flags;
}

RECT TTable::GetCellRect(const TCellPos& pos) const {
  LONG left = Origin.x + 2, top = Origin.y + 2;
  for (int c = 0; c < pos.Col; ++c) left += Cells[0][c].Width + 2;
  for (int r = 0; r < pos.Row; ++r) top += Cells[r][0].Height + 2;
  const auto& cell = Cells[pos.Row][pos.Col];
  return {left, top, left + cell.Width + 1, top + cell.Height + 1};
}

RECT TTable::GetCellInnerRect(const TCellPos& pos) const {
  RECT r = GetCellRect(pos);
  const auto flags = Cells[pos.Row][pos.Col].LineFlags;
  r.left += 1;
  r.top += 1;
  if (flags & CellLineRight) r.right -= 1;
  if (flags & CellLineBottom) r.bottom -= 1;
  return r;
}
