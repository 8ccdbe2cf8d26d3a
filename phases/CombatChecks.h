#pragma once
// The checks behind the combat window's clicks: each returns the line the error strip shows, or null
// when the click is taken.

#include <cstdint>

#include "model/HexPos.h"
#include "model/UnitRec.h"

// State 3: the hex of a battle to fight (or, in the choosing PBEM copy, to select).
const char* PickBattleHexCheck(const THexPos& hex, std::int16_t mode, std::int16_t* index);
// State 1: an HQ to give an air strike.
const char* PickAirStrikeHQCheck(const TUnitRec* unit);
// State 2: the battle hex of the HQ's strike.
const char* PickAirStrikeHexCheck(const TUnitRec* hq, const THexPos& hex, std::int16_t* index);
// State 9: an attacker to repulse; it must have no more steps than the weakest.
const char* RepulsePickCheck(const TUnitRec* unit);
// State 7: a unit of the side to take a loss; it must have as many steps as the strongest.
const char* LossPickCheck(const TUnitRec* unit, int side);
// States 10 and 14: a unit of the side to fire, in the battle and not yet fired. An empty text means
// the click is ignored silently.
const char* FirePickCheck(const TUnitRec* unit, int side, int* slot);
