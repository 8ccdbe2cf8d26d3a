#pragma once
// The texts of a table window's cells, computed from the game state apart from any drawing.

#include <string>
#include <vector>

struct TCellGrid {
  TCellGrid() : TCellGrid(0, 0) {}
  TCellGrid(int rows, int cols) : Rows(rows), Cols(cols), Cells(static_cast<std::size_t>(rows * cols)) {}
  // Writes outside the grid are dropped: a list longer than its table loses its tail, never memory.
  void Set(int row, int col, std::string text) {
    if (row >= 0 && row < Rows && col >= 0 && col < Cols) Cells[static_cast<std::size_t>(row * Cols + col)] = std::move(text);
  }
  const std::string& At(int row, int col) const { return Cells[static_cast<std::size_t>(row * Cols + col)]; }

  int Rows;
  int Cols;
  std::vector<std::string> Cells;
};
