#pragma once
// The character cells of the terminal window and how printing and scrolling change them, apart from
// the window so the printing and scroll tables are tested as data.

#include <string_view>
#include <vector>

struct TTYCell {
  int Row = 0;
  int Col = 0;
};

// What one printed character asks of the window.
struct TTYEffects {
  bool Beep = false;
  bool Scrolled = false;    // the whole buffer moved up a row: redraw everything
  bool CaretMoved = false;
  std::vector<TTYCell> Changed;  // cells written
};

class TTYBuffer {
 public:
  TTYBuffer(int rows, int cols);
  int Rows() const { return NRows; }
  int Cols() const { return NCols; }
  std::string_view Row(int r) const { return {Cells.data() + r * NCols, std::size_t(NCols)}; }
  char At(int r, int c) const { return Cells[std::size_t(r * NCols + c)]; }

  void Print(unsigned char ch, TTYEffects& fx);
  void Write(std::string_view text, TTYEffects& fx) {
    for (char c : text) Print(static_cast<unsigned char>(c), fx);
  }

  int CurRow = 0;
  int CurCol = 0;
  bool CrLf = false;  // a carriage return also starts a new line
  bool Wrap = false;  // a character in the last column continues on a new line

 private:
  void LineFeed(TTYEffects& fx);
  int NRows;
  int NCols;
  std::vector<char> Cells;
};

// The scroll bar codes the terminal window takes, and how far one moves: the amount clamped so the
// position stays within 0 and max, or 0 for the codes it ignores.
int TTYScrollAmount(unsigned code, int thumb, int pos, int max, int line, int page);
