#pragma once
// The captioned tool window of the table windows: centred on the screen the first time in a run and
// afterwards where the player last left it (a position per class, forgotten at exit).

#include <cstdint>

#include "platform/win/Window.h"

class TCenteredWindow : public TWindow {
 public:
  TCenteredWindow(TWindow* parent, const char* caption, std::int16_t* savedX, std::int16_t* savedY);
  // The window's size for a client area of that size.
  void SetClientSize(const TSize& size);
  void SetupWindow() override;
  void CleanupWindow() override;
  void EvKeyDown(UINT key, UINT repeatCount, UINT flags) override;

  std::int16_t* SavedX;
  std::int16_t* SavedY;
};

// Where a window of that size goes to stand centred on the screen, never at a negative position.
TPoint CentredOrigin(const TSize& screen, const TSize& window);
void CentreWindowOnScreen(TWindow& window);

// The remembered positions, (-1, -1) until the window is first closed.
struct TWinPos {
  std::int16_t X = -1;
  std::int16_t Y = -1;
};
struct TCenteredPositions {
  TWinPos ForcesWinPos, SeaCtrlWinPos, ProdWinPos, CadreWinPos;
};
inline TCenteredPositions gCentered;
