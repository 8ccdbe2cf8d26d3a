/*
 * Creates a popup tool window whose position outlives it in two integers owned by the caller. The
 * constructor takes over a saved position, SetupWindow centres the window if there is none, and
 * CleanupWindow writes the last position back. Both pointers must therefore stay valid until
 * cleanup is done.
 */
#include "display/CenteredWindow.h"

#include "display/Map.h"
#include "platform/win/Styles.h"
#include "platform/win/SystemMetrics.h"

TCenteredWindow::TCenteredWindow(TWindow* parent, const char* caption, std::int16_t* savedX, std::int16_t* savedY)
    : TWindow(parent, caption), SavedX(savedX), SavedY(savedY) {
  Attr.Style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
  Attr.ExStyle |= WS_EX_TOOLWINDOW;
  SetFlag(wfDeleteOnClose);
  if (*SavedX >= 0) {
    Attr.X = *SavedX;
    Attr.Y = *SavedY;
  }
}

// The frame is worked out from the styles in Attr, so a style changed after this call would make
// the allowance wrong.
void TCenteredWindow::SetClientSize(const TSize& size) {
  RECT r{0, 0, size.cx, size.cy};
  AdjustWindowRectEx(&r, Attr.Style, FALSE, Attr.ExStyle);
  Attr.W = r.right - r.left;
  Attr.H = r.bottom - r.top;
}

void TCenteredWindow::SetupWindow() {
  TWindow::SetupWindow();
  if (*SavedX < 0) CentreWindowOnScreen(*this);
}

void TCenteredWindow::CleanupWindow() {
  const TRect r = GetWindowRect();
  *SavedX = static_cast<std::int16_t>(r.left);
  *SavedY = static_cast<std::int16_t>(r.top);
  TWindow::CleanupWindow();
}

void TCenteredWindow::EvKeyDown(UINT key, UINT, UINT) {
  if (MapWn) MapWn->HandleKey(key);
}

TPoint CentredOrigin(const TSize& screen, const TSize& window) {
  int x = (screen.cx - window.cx) / 2, y = (screen.cy - window.cy) / 2;
  // A window 1000 wide on a screen 800 wide gives x = -100, which becomes 0.
  return TPoint(x < 0 ? 0 : x, y < 0 ? 0 : y);
}

void CentreWindowOnScreen(TWindow& window) {
  const TRect r = window.GetWindowRect();
  const TPoint at = CentredOrigin(TSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)),
                                  TSize(r.Width(), r.Height()));
  window.SetWindowPos(0, at.x, at.y, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}
