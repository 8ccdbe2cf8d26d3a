#pragma once
// Playing a move the path search found: pursuit fire on a unit that retreats out of a battle, the unit
// out of its hex, drawn hex by hex, into its destination, the hexsides counted, the move sent.

#include <cstdint>

#include "model/MoveRequest.h"
#include "model/MoveUndoRec.h"
#include "model/UnitRec.h"

// Move points by weather (dry, mud, snow) and unit type (index 0 unused).
extern const std::uint16_t MoveAllowanceTable[3][7];

std::uint16_t GetMoveAllowance(const TUnitRec* unit);
void SetMoveAllowances(int side);
// Zeroes every hexside count, then gives the side its move points again.
void ResetHexsideCounts(int side);

// The unit stands in a battle hex and is the only engaged unit of its side there.
bool IsRetreatMove(const TUnitRec* unit);

// Whether the request can be played: a unit of a side on the map, the target on the map with room
// for the unit, and a path from the unit's hex that ends on the target and nowhere before it.
bool IsPlayableMove(const TMoveRequest* request);

// Plays the move; the undo record (may be null) gets its take-back byte and the hexsides counted.
// A request that cannot be played (IsPlayableMove) changes nothing, sends nothing and returns false.
bool ExecuteUnitMove(TMoveRequest* request, TMoveUndoRec* undo);
