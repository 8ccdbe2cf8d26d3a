#pragma once
// What the decoders of the other copy's messages share: the unit a message names.

#include <cstdint>

#include "model/ModelState.h"

// The side's unit of an index a message carries, or null when the side has no such unit.
inline TUnitRec* MessageUnit(int side, int index) {
  if (side < 0 || side > 1 || index < 1 || index >= UnitsPerSide || index > SideInfo[side].UnitCount) return nullptr;
  return &Units[side][index];
}
