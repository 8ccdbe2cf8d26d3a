/*
 * Prints bytes into a fixed grid at a cursor and works out how far a scroll command moves. Print
 * calls itself to spell out unprintable bytes and to wrap lines, and LineFeed moves the cursor or
 * the whole grid. Both only add to the caller's TTYEffects, so one object can gather the effects
 * of a whole string.
 */
#include "comms/TTYBuffer.h"

#include <algorithm>
#include <cstring>

#include "platform/win/Messages.h"

// Sizes below 1 become 1, so the cursor always has a cell.
TTYBuffer::TTYBuffer(int rows, int cols)
    : NRows(std::max(rows, 1)), NCols(std::max(cols, 1)), Cells(std::size_t(NRows * NCols), ' ') {}

void TTYBuffer::LineFeed(TTYEffects& fx) {
  if (CurRow + 1 >= NRows) {
    // On the last row the cursor stays and the text moves up; memmove is needed because the ranges
    // overlap.
    std::memmove(Cells.data(), Cells.data() + NCols, std::size_t((NRows - 1) * NCols));
    std::fill(Cells.end() - NCols, Cells.end(), ' ');
    fx.Scrolled = true;
  } else {
    ++CurRow;
  }
  fx.CaretMoved = true;
}

void TTYBuffer::Print(unsigned char ch, TTYEffects& fx) {
  switch (ch) {
    case 0: return;
    case 7: fx.Beep = true; return;
    case 8:
      if (CurCol > 0) --CurCol;
      fx.CaretMoved = true;
      return;
    case 13:
      CurCol = 0;
      fx.CaretMoved = true;
      if (CrLf) LineFeed(fx);
      return;
    case 10: LineFeed(fx); return;
    default: break;
  }
  // Byte 200 prints as '!' and then 200 & 127 = 72, which is 'H'.
  if (ch >= 128) {
    Print('!', fx);
    Print(ch & 127, fx);
    return;
  }
  if (ch < 32) {
    Print('^', fx);
    Print(static_cast<unsigned char>(ch + 65), fx);
    return;
  }
  Cells[std::size_t(CurRow * NCols + CurCol)] = char(ch);
  fx.Changed.push_back({CurRow, CurCol});
  // Without Wrap the cursor stays in the last column, and the next character overwrites it.
  if (CurCol + 1 < NCols) {
    ++CurCol;
  } else if (Wrap) {
    Print('\r', fx);
    Print('\n', fx);
  }
}

int TTYScrollAmount(unsigned code, int thumb, int pos, int max, int line, int page) {
  int amount = 0;
  switch (code) {
    case SB_LINEUP: amount = -line; break;
    case SB_LINEDOWN: amount = line; break;
    case SB_PAGEUP: amount = -page; break;
    case SB_PAGEDOWN: amount = page; break;
    case SB_THUMBPOSITION: amount = thumb - pos; break;
    case SB_TOP: amount = -pos; break;
    case SB_BOTTOM: amount = max - pos; break;
    default: return 0;
  }
  // At position 90 of 100, a page of 20 yields only 10.
  return std::clamp(pos + amount, 0, std::max(max, 0)) - pos;
}
