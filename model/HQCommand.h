#pragma once
// Whether an active HQ commands a unit.

#include "model/UnitRec.h"

// noBox refuses units standing in an exit box and HQs commanding from a box onto its rail-entry hex.
bool IsUnitInHQRange(const TUnitRec* unit, bool noBox);
