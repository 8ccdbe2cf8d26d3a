#pragma once
// Hex neighbours of the map: flat-topped hexes in columns, even columns half a hex lower. Directions
// 1 N, 2 NE, 3 SE, 4 S, 5 SW, 6 NW; index 0 is no direction.

#include "tools/MapTables.h"

namespace mapdata {

inline constexpr int kOppositeDir[7] = {0, 4, 5, 6, 1, 2, 3};
inline constexpr int kColDelta[7] = {0, 0, 1, 1, 0, -1, -1};
inline constexpr int kRowDeltaOdd[7] = {0, -1, -1, 0, 1, 0, -1};
inline constexpr int kRowDeltaEven[7] = {0, -1, 0, 1, 1, 1, 0};

constexpr Hex Neighbor(Hex h, int dir) {
  return {h.col + kColDelta[dir], h.row + ((h.col & 1) ? kRowDeltaOdd[dir] : kRowDeltaEven[dir])};
}
constexpr bool OnMap(Hex h) { return h.col >= 1 && h.col <= kCols && h.row >= 1 && h.row <= kRows; }
// The direction from a to its neighbour b, or 0 when they are not neighbours.
constexpr int DirectionTo(Hex a, Hex b) {
  for (int d = 1; d <= 6; ++d)
    if (Neighbor(a, d) == b) return d;
  return 0;
}

// Map picture geometry at the large scale: the cell of a hex and its six corners.
constexpr int kHexW = 76, kHexH = 64, kHalfH = 32, kColPitch = 60, kSlant = 15, kFlatEdge = 45;
constexpr int kImageW = (kCols - 1) * kColPitch + kHexW + 1;  // 1697
constexpr int kImageH = kRows * kHexH + kHalfH + 2;           // 1698
struct Point {
  double x = 0;
  double y = 0;
};
constexpr Point CellOrigin(Hex h) {
  return {double((h.col - 1) * kColPitch), double((h.row - 1) * kHexH + ((h.col & 1) ? 0 : kHalfH))};
}
constexpr Point CellCentre(Hex h) {
  Point o = CellOrigin(h);
  return {o.x + kHexW / 2.0, o.y + kHalfH};
}
// Corner k (0 top-left, 1 top-right, 2 right, 3 bottom-right, 4 bottom-left, 5 left).
constexpr Point Corner(Hex h, int k) {
  constexpr int cx[6] = {kSlant + 1, kSlant + kFlatEdge, kHexW, kSlant + kFlatEdge, kSlant + 1, 0};
  constexpr int cy[6] = {0, 0, kHalfH, kHexH, kHexH, kHalfH};
  Point o = CellOrigin(h);
  return {o.x + cx[k], o.y + cy[k]};
}
// The two corners that bound side dir.
constexpr int kSideFirstCorner[7] = {0, 0, 1, 2, 3, 4, 5};
constexpr int kSideSecondCorner[7] = {0, 1, 2, 3, 4, 5, 0};

}  // namespace mapdata
