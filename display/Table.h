#pragma once
// A grid of text cells with a raised look: the body of the information windows. The geometry is
// plain arithmetic; painting and cell text go through a device context.

#include <cstdint>
#include <vector>

#include "platform/sys/Types.h"

class TDC;

struct TTableCell {
  std::int16_t Width = 0;
  std::int16_t Height = 0;
  std::uint32_t Format = 0;
  std::uint32_t LineFlags = 0;  // 1: grey line along the bottom edge, 2: along the right edge
};

struct TCellPos {
  std::int16_t Row = 0;
  std::int16_t Col = 0;
};

constexpr std::uint32_t CellLineBottom = 1;
constexpr std::uint32_t CellLineRight = 2;

class TTable {
 public:
  TTable(POINT origin, std::int16_t rows, const std::int16_t* rowHeights, std::int16_t cols,
         const std::int16_t* colWidths);
  virtual ~TTable() = default;

  SIZE GetSize() const;
  void SetLineFlags(std::uint32_t flags, std::int16_t row, std::int16_t col);
  RECT GetCellRect(const TCellPos& pos) const;
  RECT GetCellInnerRect(const TCellPos& pos) const;
  const TTableCell& Cell(const TCellPos& pos) const { return Cells[pos.Row][pos.Col]; }

  // Frame, background, separators and, unless flat, the raised edges.
  void Paint(TDC& dc, bool flat) const;
  // Text into a cell; format 0 is the cell's own.
  void DrawCellText(TDC& dc, const TCellPos& pos, const char* text, std::uint32_t format) const;
  void DrawCellNumber(TDC& dc, const TCellPos& pos, std::int16_t value, std::uint32_t format) const;

  POINT Origin;
  std::int16_t Rows = 0;
  std::int16_t Cols = 0;
  COLORREF FaceColor = RGB(192, 192, 192);
  std::int16_t TextMargin = 3;
  std::vector<std::vector<TTableCell>> Cells;
};
