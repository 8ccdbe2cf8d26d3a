#pragma once
// Production points of a side and the price of steps and new units.

#include <cstdint>

#include "model/UnitRec.h"

// Base production by side, year and season.
int GetBaseProd(int side);
// The side's production points, never below 0.
int CalcProduction(int side);
// The price of one step (newUnit false) or of a new unit (true). An unknown type is reported and costs 0.
int GetProdVal(int side, std::uint16_t type, std::uint16_t flags, bool newUnit);
// The price at the given strength: the new-unit price at 0 steps or less, or at 1 step for a non-HQ.
int GetUnitProdVal(const TUnitRec* unit, std::int16_t steps);
