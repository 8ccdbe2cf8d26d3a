#pragma once
// The terrain, hexside and weather rules that decide whether a single step is open to a unit and what
// it costs. The path search asks them; each stands alone so it can be tested alone.

#include <cstdint>

#include "model/GameDate.h"
#include "model/HexRec.h"

// A box hex of an exit zone (the rules test the base terrain).
constexpr bool IsExitBoxTerrain(std::uint16_t baseTerrain) { return (baseTerrain & TerrainExitBox) != 0; }

// Nothing moves, traces or projects across an impassable hexside.
constexpr bool IsHexsidePassable(std::uint16_t hexside) { return (hexside & HexsideImpassable) == 0; }

// A land step or a trace never enters sea, blocked hexes or exit boxes (current terrain).
constexpr bool IsLandEnterable(std::uint16_t terrain) {
  return (terrain & (TerrainSea | TerrainBlocked | TerrainExitBox)) == 0;
}

// Mountain and marsh (and, in mud, every hex) end a land move: a unit may enter such a hex only as its
// target, unless it is cavalry.
constexpr bool IsStopTerrain(std::uint16_t terrain) { return (terrain & (TerrainMountain | TerrainMarsh)) != 0; }
bool PassesStopTerrain(std::uint16_t unitType);

// Hexes a side may not enter at a date: the Soviet side stays out of Hungary during 1941.
bool IsCountryClosed(int side, std::int16_t country, const TGameDate& date);

// Every land step costs 1; terrain never costs more (stop terrain ends the move instead).
constexpr int LandStepCost() { return 1; }
// A rail step between two map hexes costs 1; into, along or out of an exit zone it costs nothing.
constexpr int RailStepCost(bool fromBox, bool toBox) { return (fromBox || toBox) ? 0 : 1; }

// Move points a request searches with, by mode: land the unit's allowance left, rail the caller's
// points (10 when 0), supply trace 2, command trace the request's points. Sea moves and unknown modes
// have none: -1.
int SearchPoints(std::uint32_t mode, std::uint16_t unitMovePoints, std::uint16_t railPoints,
                 std::uint16_t requestPoints);
