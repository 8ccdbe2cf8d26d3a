#pragma once
// The production phase's rules: which units may be augmented and at what price, where new units may
// enter, and the refusals behind its clicks (text, or null when the action may go ahead).

#include <cstdint>

#include "model/HexPos.h"
#include "model/UnitRec.h"

// How many more new units may enter each hex in this phase, by column and row.
using TEntryCaps = std::uint8_t[HexCols][HexRows];

// The side's entry capacities: its rail-supplied cities at home, its own exit zones' boxes and, where
// it holds the zone, their rail-entry hexes.
void ComputeEntryCaps(int side, TEntryCaps& caps);

// On the map, below full strength, not augmented in this phase, not engaged, in supply.
bool CanAugment(const TUnitRec* unit);
// The refusal of a first augmentation of the unit for the side, in order.
const char* AugmentCheck(const TUnitRec* unit, int side, int eliteSteps);
// The price of one step; twice that for a unit engaged in an exit box.
int AugmentCost(const TUnitRec* unit);
// The refusal of an entry hex for a new unit, in order.
const char* EntryHexCheck(const TEntryCaps& caps, const TUnitRec* unit, const THexPos& hex);
// Whether a reinforcement of the side is due at the current date.
bool IsReinforcementDue(const TUnitRec* unit);
