#pragma once
// "German Initial Forces" / "Soviet Initial Forces": what the scenario gives the local side per unit
// class during the initial deployment, and the steps still to adjust.

#include "display/CellGrid.h"

class TWindow;

TCellGrid ForcesWinCells();
const char* ForcesWinTitle();

void ShowForcesWin(TWindow* parent);
void RefreshForcesWin();
void CloseForcesWin();
