#pragma once
// Supply: a side's rail net from the exit zones it owns and holds, sea supply from rail-supplied ports
// across controlled sea zones, and which of its units are in supply.

#include "model/HexPos.h"
#include "model/UnitRec.h"

// Rebuilds the side's bytes of SupplyMap (rail bit; the sea bit is cleared with them).
void CalcRailSupply(int side);
// Sea-zone control, PortSupply and the sea bit of both sides; after both rail passes.
void CalcSeaSupply();
// TUnitRec::Supplied of every unit of the side in a first list on the map; SupplyMap must be current.
void CalcSideSupply(int side);
// Whether the unit has a supply line (exit-box rule or a trace to the net), changing nothing.
bool IsUnitSupplied(const TUnitRec* unit);

// Exposed for the rules that build on them.
bool ChkUnitSupply(const TUnitRec* unit);
bool ChkSupplyViaNeighbour(const TUnitRec* unit, const THexPos& neighbour);
bool ChkRestSeaSuppply(int col, int row, const TUnitRec* unit);
bool ChkSeaZoneSupply(int side, int zone);
bool ChkRestSeaZone(int side, int zone, bool* battlePortOnly);
TUnitRec* GetLargestUnit(int side, const THexPos& hex);
TUnitRec* GetNextLargestUnit(int side, const THexPos& hex, const TUnitRec* leaveOut);
TUnitRec* GetWeakUnit(int side, const THexPos& hex);
void ChkFortressSupply(int side, const THexPos& hex);
