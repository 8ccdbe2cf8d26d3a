/*
 * Does the arithmetic of a hex grid addressed by column and row. Single steps use delta tables
 * picked by the parity of the starting column, while distances and bearings go through axial
 * coordinates, where a straight run in any of the six directions keeps one coordinate difference
 * at zero. SetMapBounds supplies the limits that IsOnMap tests; the other functions depend only on
 * their arguments and the constant tables.
 */
#include "model/HexGeometry.h"

#include <cstdlib>

#include "model/ModelState.h"

const std::int16_t OppositeDir[7] = {0, 4, 5, 6, 1, 2, 3};
const std::int16_t ColDelta[7] = {0, 0, 1, 1, 0, -1, -1};
// Directions 1 to 6 run clockwise from north. The row change depends on parity: northeast of (3,5)
// is (4,4), but northeast of (4,4) is (5,4).
const std::int16_t RowDeltaOdd[7] = {0, -1, -1, 0, 1, 0, -1};
const std::int16_t RowDeltaEven[7] = {0, -1, 0, 1, 1, 1, 0};

namespace {

// A direction outside 1..6 indexes the tables' empty entry 0 rather than memory beyond them.
int DirIndex(std::int16_t dir) { return IsHexDirection(dir) ? dir : 0; }

// Axial coordinates: z = row + col / 2 (toward zero), w = col - z.
std::int16_t AxialZ(const THexPos& h) { return static_cast<std::int16_t>(h.Row + h.Col / 2); }

}  // namespace

// A direction outside 1..6 gives 0, which is itself no direction.
std::int16_t GetOppositeDir(std::int16_t dir) { return OppositeDir[DirIndex(dir)]; }

void SetMapBounds(std::int16_t maxCol, std::int16_t maxRow) {
  MaxMapCol = maxCol;
  MaxMapRow = maxRow;
}

// While the bounds are still 0, no hex counts as on the map.
bool IsOnMap(const THexPos& hex) {
  return hex.Col >= 1 && hex.Col <= MaxMapCol && hex.Row >= 1 && hex.Row <= MaxMapRow;
}

void MoveHex(THexPos from, std::int16_t dir, THexPos& out) { out = GetAdjacentHex(from, dir); }

THexPos GetAdjacentHex(const THexPos& hex, std::int16_t dir) {
  int d = DirIndex(dir);
  const std::int16_t* rows = (hex.Col & 1) ? RowDeltaOdd : RowDeltaEven;
  return {static_cast<std::int16_t>(hex.Col + ColDelta[d]), static_cast<std::int16_t>(hex.Row + rows[d])};
}

std::int16_t HexDistance(const THexPos& a, const THexPos& b) {
  int dc = static_cast<std::int16_t>(b.Col - a.Col);
  int dz = static_cast<std::int16_t>(AxialZ(b) - AxialZ(a));
  // The sum counts each step twice: from (1,1) to (3,3) dc is 2 and dz is 3, so (2 + 3 + 1) / 2
  // gives 3.
  return static_cast<std::int16_t>((std::abs(dc) + std::abs(dz) + std::abs(dc - dz)) / 2);
}

void GetHexDirection(THexPos a, THexPos b, std::int16_t& dir, std::int16_t& kind) {
  int dc = static_cast<std::int16_t>(b.Col - a.Col);
  int dz = static_cast<std::int16_t>(AxialZ(b) - AxialZ(a));
  int dw = dc - dz;
  // On an axis dir is exact. Two equal hexes also land here and get DirS.
  if (dc == 0 || dz == 0 || dw == 0) {
    kind = HexLineAxis;
    if (dc == 0)
      dir = dz < 0 ? DirN : DirS;
    else if (dz == 0)
      dir = dw > 0 ? DirNE : DirSW;
    else
      dir = dz > 0 ? DirSE : DirNW;
    return;
  }
  // Off the axes the bearing falls between two neighbouring directions, and dir takes the first of
  // them going clockwise.
  if (dc > 0 && dz < 0)
    dir = DirN;
  else if (dc > 0 && dw > 0)
    dir = DirNE;
  else if (dc > 0)
    dir = DirSE;
  else if (dz > 0)
    dir = DirS;
  else if (dw <= 0)
    dir = DirSW;
  else
    dir = DirNW;
  if (HexDistance(a, b) == 2) {
    kind = HexLineTwoStep;
    return;
  }
  int p, q;  // the two magnitudes compared for the base direction
  bool nearBaseWhenLess = true;
  if (dir == DirN || dir == DirS) {
    p = std::abs(dc), q = std::abs(dz);
  } else if (dir == DirNE || dir == DirSW) {
    p = std::abs(dz), q = std::abs(dw);
  } else {
    p = std::abs(dc), q = std::abs(dw);
    nearBaseWhenLess = false;
  }
  // With dc 2 and dz -1, dir is DirN, p is 2 and q is 1, so the bearing lies nearer to the next
  // direction, northeast.
  if (p == q)
    kind = HexLineBetween;
  else if ((p < q) == nearBaseWhenLess)
    kind = HexLineNearBase;
  else
    kind = HexLineNearNext;
}

THexSide GetAdjacentHexSide(const THexSide& side) {
  THexPos n = GetAdjacentHex({side.Col, side.Row}, side.Dir);
  return {n.Col, n.Row, GetOppositeDir(side.Dir)};
}
