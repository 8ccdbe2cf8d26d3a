#pragma once
// A table window: a centred tool window around a text table in the table font, its heading row in a
// colour of its own, its cells' texts computed afresh at every paint.

#include <functional>
#include <memory>
#include <vector>

#include "display/CellGrid.h"
#include "display/CenteredWindow.h"
#include "display/Table.h"

class TFont;

// Opens the window kept in `window`, or repaints it and brings it to the front when it is open already.
template <class W>
void ShowTableWin(W*& window, TWindow* parent) {
  if (!window) {
    window = new W(parent);
    window->Create();
  } else {
    window->Invalidate(true);
    if (window->HWindow) window->BringWindowToTop();
  }
}

class TTableWin : public TCenteredWindow {
 public:
  // Column widths in average character widths of the table font; every row one line + 3 high.
  TTableWin(TWindow* parent, const char* caption, TWinPos& pos, int rows, const std::vector<int>& colChars,
            COLORREF headingColor);
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  virtual TCellGrid Cells() const = 0;

  TFont* Font = nullptr;
  std::unique_ptr<TTable> Table;
  COLORREF HeadingColor;
};
