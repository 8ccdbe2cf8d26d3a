// The start of a game, behind WM_STARTGAME. Until the start-up sequence exists the program opens its
// frame and waits; nothing is loaded.

#include "display/MainWindow.h"

LRESULT TMossGroveWindow::EvStartGame(WPARAM, LPARAM) { return 1; }
