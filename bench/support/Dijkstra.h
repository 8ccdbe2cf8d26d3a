#pragma once
// The benchmarks' baseline: a textbook Dijkstra with a binary heap over the hexes, unit cost a step,
// stopping at the target; open says whether a step from one hex to its neighbour may be taken.

#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "model/HexGeometry.h"
#include "model/ModelState.h"

namespace benchpath {

template <class Open>
int Dijkstra(const THexPos& start, const THexPos& target, int side, Open open) {
  int dist[HexCols][HexRows];
  for (auto& col : dist)
    for (int& d : col) d = 1 << 20;
  using Item = std::pair<int, int>;  // distance, col * 32 + row
  std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
  dist[start.Col][start.Row] = 0;
  heap.push({0, start.Col * 32 + start.Row});
  while (!heap.empty()) {
    const auto [d, key] = heap.top();
    heap.pop();
    const THexPos p{static_cast<std::int16_t>(key / 32), static_cast<std::int16_t>(key % 32)};
    if (d > dist[p.Col][p.Row]) continue;
    if (p == target) return d;
    for (int dir = 1; dir <= 6; ++dir) {
      const THexPos n = HexArray[p.Col][p.Row].Neighbor[dir];
      if (!IsOnMap(n) || !open(p, dir, n, side)) continue;
      if (d + 1 < dist[n.Col][n.Row]) {
        dist[n.Col][n.Row] = d + 1;
        heap.push({d + 1, n.Col * 32 + n.Row});
      }
    }
  }
  return -1;
}

// Along the railway, through hexes the side traces rail supply to.
inline bool RailOpen(const THexPos& from, int dir, const THexPos& to, int side) {
  return (HexArray[from.Col][from.Row].HexSide[dir] & HexsideRail) && (SupplyMap[to.Col][to.Row][side] & SupplyRail);
}

}  // namespace benchpath
