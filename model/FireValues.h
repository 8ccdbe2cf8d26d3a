#pragma once
// Fire classes and defence values of single units, the strongest and cheapest unit of a hex, and
// what becomes of an eliminated unit.

#include "model/HexPos.h"
#include "model/UnitRec.h"

// Fire classes: 0 does not fire, 1 single, 2 double, 3 triple.
constexpr int FireNone = 0, FireSingle = 1, FireDouble = 2, FireTriple = 3;

// Defence value 1..3 of the unit's hex.
int GetDefenseValue(const TUnitRec* unit);
int GetAttackFirepower(const TUnitRec* unit);
int GetDefenseFirepower(const TUnitRec* unit);
// Air fire class of a side's air strikes this season.
int GetAirFirepower(int side);

// The side's non-HQ unit in the hex with the most steps (the first of equals), or null.
TUnitRec* GetBestUnit(int side, const THexPos& hex);
// The side's unit in the hex with the lowest production value (the first of equals), or null.
TUnitRec* GetWorstUnit(int side, const THexPos& hex);

bool IsUnitEliminated(const TUnitRec* unit);
// Into the cadre pool; the caller has taken it out of its hex.
void EliminateUnit(TUnitRec* unit);
