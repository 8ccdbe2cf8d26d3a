#pragma once
// "Victory Points": both sides' standings in one line each and, at a scenario's end, the level.

#include <string>

#include "display/CellGrid.h"
#include "model/Victory.h"

// Row 0 the headings, rows 1 and 2 the Soviet and German lines; 10 columns.
TCellGrid VictoryWinCells(const VictoryStandings& v, bool final);
// "Victory Level : ..." of the final standings.
std::string VictoryLevelText(const VictoryStandings& v);
