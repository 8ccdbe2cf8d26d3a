#pragma once
// "Sea Zone Control": each sea zone, its controlling port and the side that holds the port's hex.

#include "display/CellGrid.h"

class TWindow;

TCellGrid SeaCtrlWinCells();
void ShowSeaCtrlWin(TWindow* parent);
