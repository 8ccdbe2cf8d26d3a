#pragma once
// Every change of where a unit stands: AUHex puts a unit into a hex, RUFHex takes it out. They keep
// the hex-stack lists, the unit's slot, location and status, the hex's flags and the drawing offsets.

#include "model/HexPos.h"
#include "model/UnitRec.h"

// Adds the unit to the hex: to its side's first list, or to its second list when it is Overstacked.
// A full list, or a list that would share its row of Ids with the other side's list, is reported and
// refused: nothing changes and the answer is false.
bool AUHex(TUnitRec* unit, const THexPos& hex);

// Takes the unit out of the hex its Hex field names (the field itself is left for the caller).
// Inconsistent lists are reported; nothing is ever written outside them.
void RUFHex(TUnitRec* unit);

// Whether AUHex would take the unit into the hex (as a first-list unit unless it is Overstacked).
bool CanAddUnitToHex(const TUnitRec* unit, const THexPos& hex);

// The unit's drawing offsets inside its hex at both map scales.
void SetLocWH(TUnitRec* unit);
void SetHexUnitLocs(const THexPos& hex);

// The unit under a client point of the map at the large scale, or null.
TUnitRec* UnitAtPixel(std::int16_t x, std::int16_t y);

// Where a unit drawn alone in the middle of a hex stands, at each scale.
constexpr THexOfs TacCentreOfs{31, 23};
constexpr THexOfs OpCentreOfs{16, 12};
constexpr int TacUnitWidth = 14, TacUnitHeight = 19;
