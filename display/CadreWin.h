#pragma once
// "German Cadres" / "Soviet Cadres": the local side's units in the cadre pool by type, and the price
// of a new unit of each type.

#include "display/CellGrid.h"

// The caption for the side now in view (in Solitaire it follows the side that acts).
const char* CadreWinTitle();
TCellGrid CadreWinCells();

class TWindow;
void ShowCadreWin(TWindow* parent);
