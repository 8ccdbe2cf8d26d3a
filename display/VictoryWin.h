#pragma once
// "Victory Points": both sides' standings in one line each and, at a scenario's end, the level.

#include <cstdint>
#include <string>

#include "display/CellGrid.h"
#include "model/Victory.h"

// Row 0 the headings, rows 1 and 2 the Soviet and German lines; 10 columns.
TCellGrid VictoryWinCells(const VictoryStandings& v, bool final);
// "Victory Level : ..." of the final standings.
std::string VictoryLevelText(const VictoryStandings& v);

class TWindow;

struct TVictoryWnState {
  std::uint8_t VictoryWnOpen = 0;
};
inline TVictoryWnState gVictoryWn;
inline auto& VictoryWnOpen = gVictoryWn.VictoryWnOpen;

// Opens the window; at a scenario's end an open window turns into the final standings.
void OpenVictoryWn(TWindow* parent, bool final);
// Brings an open window to the front; nothing when none is open.
void RaiseVictoryWn();
