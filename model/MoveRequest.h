#pragma once
// A request to the path search and its answer. In memory only.

#include <cstdint>

#include "model/HexPos.h"

constexpr int MovePathMax = 16;

// Modes of a request.
constexpr std::uint32_t MoveLand = 0, MoveRail = 1, MoveSea = 2, MoveSupplyTrace = 3, MoveCommandTrace = 4;

// Results.
constexpr std::uint16_t MoveReached = 0, MoveOutOfReach = 1, MoveNoPath = 2, MoveEngagedIntoEnemy = 3;

struct TMoveRequest {
  std::uint32_t Mode = 0;  // only the low 16 bits are read
  std::uint16_t Side = 0;
  std::uint16_t Unit = 0;
  THexPos Target;
  std::uint16_t Points = 0;   // command trace only
  std::uint16_t PathLen = 0;  // steps in Path; Path[0] is the start, Path[PathLen] the target
  THexPos Path[MovePathMax] = {};
  std::uint16_t Cost[MovePathMax] = {};
  std::uint16_t FirstDir = 0;
  std::uint16_t EntryDir = 0;
  std::uint16_t Result = 0;
};
