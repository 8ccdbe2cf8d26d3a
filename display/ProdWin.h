#pragma once
// "Production Information": where both sides' production points come from, line by line.

#include "display/CellGrid.h"

// Rows of the table: three groups of lines, from the number of cities with a value.
int ProdWinRowCount();
// Every cell's text from the current game state.
TCellGrid ProdWinCells();

class TWindow;
void ShowProdWin(TWindow* parent);
