#pragma once
// Stepping from a hex to its neighbour, distances and bearings on the flat-topped hex grid. Even columns
// stand half a hex lower than odd ones. Nothing here checks the map bounds but IsOnMap.

#include <cstdint>

#include "model/HexPos.h"

extern const std::int16_t OppositeDir[7];
extern const std::int16_t ColDelta[7];
extern const std::int16_t RowDeltaOdd[7];   // start hex in an odd column
extern const std::int16_t RowDeltaEven[7];  // start hex in an even column

std::int16_t GetOppositeDir(std::int16_t dir);
void SetMapBounds(std::int16_t maxCol, std::int16_t maxRow);
bool IsOnMap(const THexPos& hex);
void MoveHex(THexPos from, std::int16_t dir, THexPos& out);
THexPos GetAdjacentHex(const THexPos& hex, std::int16_t dir);
std::int16_t HexDistance(const THexPos& a, const THexPos& b);
void GetHexDirection(THexPos a, THexPos b, std::int16_t& dir, std::int16_t& kind);
THexSide GetAdjacentHexSide(const THexSide& side);

// A direction 1..6.
constexpr bool IsHexDirection(int dir) { return dir >= 1 && dir <= 6; }
