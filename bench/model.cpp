// The path search and the supply computation on the real map (the campaign's opening positions), each
// beside a textbook Dijkstra over the same hex graph in the same run. Without the data files the board
// is a synthetic one, and the benchmark names say so.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <queue>
#include <vector>

#include "bench/support/Dijkstra.h"
#include "model/ExitZones.h"
#include "model/HexControl.h"
#include "model/HexEntry.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "model/PathSearch.h"
#include "model/Supply.h"
#include "model/UnitMove.h"
#include "tests/model/support/MoveRequests.h"
#include "tests/model/support/RealGame.h"

namespace {

// Builds one shared board, derives lists of move requests from it, and times mvRoutine and a plain
// Dijkstra on the same lists. SetUpBoard must run first, since the lists read the units, move
// points and supply map it prepares in the global model state. The request builders feed
// RunSearches and RunDijkstra, which cycle through a list, or RunWorst, which first looks for the
// slowest request and then repeats that one. A last pair times supply for the whole map. The
// labels show which board was used.
THexRec& At(const THexPos& p) { return HexArray[p.Col][p.Row]; }

// A synthetic board: clear land, a rail grid every third row, both sides' units along a front.
void SetUpSyntheticGame() {
  ResetModelState();
  SetMapBounds(MapCols, MapRows);
  for (int c = 1; c <= MapCols; ++c)
    for (int r = 1; r <= MapRows; ++r) {
      THexRec& h = HexArray[c][r];
      // The remainder scatters the marsh: column 1, row 5 gives 7 + 15 = 22, a multiple of 11, so
      // it is marsh, while row 6 gives 25 and stays clear.
      h.BaseTerrain = h.Terrain = (c * 7 + r * 3) % 11 == 0 ? TerrainMarsh : TerrainClear;
      h.Control = c <= 12 ? SideGerman : SideSoviet;
      for (int d = 1; d <= 6; ++d) {
        h.Neighbor[d] = GetAdjacentHex({static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)}, static_cast<std::int16_t>(d));
        h.HexSide[d] = HexsideClear | ((d == DirN || d == DirS) ? HexsideRail : 0);
      }
    }
  for (int z = 1; z <= ExitZoneCount; ++z) {
    // Boxes are marked after the loop above, which would otherwise overwrite the terrain of any
    // box on the board.
    THexRec& b = At(ExitZones[z].Box);
    b.BaseTerrain = b.Terrain = TerrainExitBox;
    ExitZones[z].Holder = ExitZones[z].Owner;
  }
  for (int s = 0; s < 2; ++s) {
    SideInfo[s].UnitCount = 40;
    SideInfo[s].FirstHQ = 36;
    SideInfo[s].LastHQ = 40;
    for (int i = 1; i <= 40; ++i) {
      TUnitRec& u = Units[s][i];
      u.Side = static_cast<std::uint16_t>(s);
      u.Uid = static_cast<std::uint16_t>(i);
      u.Type = i >= 36 ? UnitHQ : static_cast<std::uint16_t>(UnitInfantry + i % 4);
      u.Steps = u.MaxSteps = 3;
      u.Supplied = 1;
      // Side 1 stands in columns 10 to 12 and side 0 in 13 to 15, facing each other across the
      // control line after column 12. The row wraps with the remainder and stays within 1 to
      // MapRows.
      const THexPos hex{static_cast<std::int16_t>(s ? 12 - (i % 3) : 13 + (i % 3)),
                        static_cast<std::int16_t>(1 + (i * 5) % MapRows)};
      AUHex(&u, hex);
    }
  }
  RecalcSupplySources();
}

bool gReal = false;

void SetUpBoard() {
  // The library may call a benchmark function several times, and all of them share this board, so
  // the set-up happens once per process.
  static bool done = false;
  if (done) return;
  done = true;
  setenv("MOSSGROVE_DATA_DIR", MG_DATA_DIR, 0);
  gReal = mgtest::RealDataPresent() && mgtest::SetUpRealGame(1941, SeasonSummer, true).empty();
  if (!gReal) SetUpSyntheticGame();
  mgtest::SupplyAndControl();
  for (int s = 0; s < 2; ++s) SetMoveAllowances(s);
}

std::vector<const TUnitRec*> UnitsOnMap() {
  std::vector<const TUnitRec*> out;
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i <= SideInfo[s].UnitCount; ++i)
      if (Units[s][i].Status == StatusOnMap && IsOnMap(Units[s][i].Hex)) out.push_back(&Units[s][i]);
  return out;
}

// Land moves: every unit to each hex at the edge of its reach that is open land.
std::vector<TMoveRequest> LandRequests() {
  std::vector<TMoveRequest> out;
  for (const TUnitRec* u : UnitsOnMap()) {
    // Without points the ring below would shrink to distance 0, the unit's own hex.
    if (u->MovePoints == 0 || IsExitBoxTerrain(At(u->Hex).BaseTerrain)) continue;
    for (int c = 1; c <= MapCols; ++c)
      for (int r = 1; r <= MapRows; ++r) {
        const THexPos t{static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
        // The ring is hex distance, not path cost: a unit with 4 points asks for the open hexes
        // exactly 4 away, up to 24 of them, and a search may still fail to get there.
        if (HexDistance(u->Hex, t) == u->MovePoints && IsLandEnterable(At(t).Terrain)) out.push_back(mgtest::RequestFor(*u, t, MoveLand));
      }
  }
  return out;
}

// Rail moves: every unit to the hexes of its side's net 4 to 8 hexes away.
std::vector<TMoveRequest> RailRequests() {
  std::vector<TMoveRequest> out;
  for (const TUnitRec* u : UnitsOnMap()) {
    if (!(SupplyMap[u->Hex.Col][u->Hex.Row][u->Side] & SupplyRail) || IsExitBoxTerrain(At(u->Hex).BaseTerrain)) continue;
    for (int c = 1; c <= MapCols; ++c)
      for (int r = 1; r <= MapRows; ++r) {
        const THexPos t{static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
        const int d = HexDistance(u->Hex, t);
        if (d >= 4 && d <= 8 && (SupplyMap[c][r][u->Side] & SupplyRail) && !IsExitBoxTerrain(At(t).BaseTerrain))
          out.push_back(mgtest::RequestFor(*u, t, MoveRail));
      }
  }
  return out;
}

// Command traces: every unit to every HQ of its side within the HQ's value (its steps here).
std::vector<TMoveRequest> CommandRequests() {
  std::vector<TMoveRequest> out;
  const auto units = UnitsOnMap();
  for (const TUnitRec* hq : units) {
    if (hq->Type != UnitHQ || IsExitBoxTerrain(At(hq->Hex).BaseTerrain)) continue;
    for (const TUnitRec* u : units)
      if (u != hq && u->Side == hq->Side && !IsExitBoxTerrain(At(u->Hex).BaseTerrain) &&
          HexDistance(u->Hex, hq->Hex) <= hq->Steps)
        out.push_back(mgtest::RequestFor(*u, hq->Hex, MoveCommandTrace, hq->Steps));
  }
  return out;
}

// The baseline: Dijkstra with a binary heap over the hexes, unit cost per step, stopping at the target.
using StepOpen = bool (*)(const THexPos& from, int dir, const THexPos& to, int side);

// Enemy units block a land step: !side turns 0 into 1 and 1 into 0, so it picks the opponent's
// count.
bool LandOpen(const THexPos& from, int dir, const THexPos& to, int side) {
  return IsHexsidePassable(At(from).HexSide[dir]) && IsLandEnterable(At(to).Terrain) &&
         HexStacks[to.Col][to.Row].Count[!side] == 0;
}
using benchpath::RailOpen;
// A trace is stopped by enemy control of the hex, where a land step is stopped by enemy units in
// it.
bool TraceOpen(const THexPos& from, int dir, const THexPos& to, int side) {
  return IsHexsidePassable(At(from).HexSide[dir]) && IsLandEnterable(At(to).Terrain) && At(to).Control != !side;
}

int Dijkstra(const THexPos& start, const THexPos& target, int side, StepOpen open) {
  return benchpath::Dijkstra(start, target, side, open);
}

// Multi-source Dijkstra over the whole map from a side's rail-entry hexes: the baseline of the supply pass.
int DijkstraFromSources(int side) {
  int dist[HexCols][HexRows];
  for (auto& col : dist)
    for (int& d : col) d = 1 << 20;
  using Item = std::pair<int, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
  for (int z = 1; z <= ExitZoneCount; ++z) {
    // All zones start at cost 0 together, so each hex reached ends up with its distance to the
    // nearest of them.
    const THexPos p = ExitZones[z].Inner;
    dist[p.Col][p.Row] = 0;
    // Column and row are packed into one number, which needs rows below 32: column 5, row 7
    // becomes 167, and 167 / 32 and 167 % 32 give 5 and 7 back.
    heap.push({0, p.Col * 32 + p.Row});
  }
  int reached = 0;
  while (!heap.empty()) {
    const auto [d, key] = heap.top();
    heap.pop();
    const THexPos p{static_cast<std::int16_t>(key / 32), static_cast<std::int16_t>(key % 32)};
    // An entry older than a shorter path found since is skipped, so it is neither expanded nor
    // counted.
    if (d > dist[p.Col][p.Row]) continue;
    ++reached;
    for (int dir = 1; dir <= 6; ++dir) {
      const THexPos n = At(p).Neighbor[dir];
      if (!IsOnMap(n) || !TraceOpen(p, dir, n, side)) continue;
      if (d + 1 < dist[n.Col][n.Row]) {
        dist[n.Col][n.Row] = d + 1;
        heap.push({d + 1, n.Col * 32 + n.Row});
      }
    }
  }
  return reached;
}

const char* Board() { return gReal ? "real map" : "synthetic board"; }

void RunSearches(benchmark::State& state, std::vector<TMoveRequest> requests, std::uint16_t railPoints) {
  // An empty list would make the remainder in the loop divide by zero.
  if (requests.empty()) {
    state.SkipWithError("no requests on this board");
    return;
  }
  std::size_t i = 0, reached = 0;
  for (auto _ : state) {
    // mvRoutine writes its answer into the request, hence the list taken by value and the
    // reference here.
    TMoveRequest& q = requests[i++ % requests.size()];
    mvRoutine(&q, railPoints);
    reached += q.Result == MoveReached;
    benchmark::DoNotOptimize(q.Result);
  }
  state.SetLabel(Board());
  state.counters["requests"] = static_cast<double>(requests.size());
  // kAvgIterations divides by the iterations, so the counter is the share that reached the target:
  // 75 of 100 searches show as 0.75.
  state.counters["reached"] = benchmark::Counter(static_cast<double>(reached), benchmark::Counter::kAvgIterations);
}

void RunDijkstra(benchmark::State& state, const std::vector<TMoveRequest>& requests, StepOpen open) {
  if (requests.empty()) {
    state.SkipWithError("no requests on this board");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const TMoveRequest& q = requests[i++ % requests.size()];
    benchmark::DoNotOptimize(Dijkstra(Units[q.Side][q.Unit].Hex, q.Target, q.Side, open));
  }
  state.SetLabel(Board());
}

// The slowest request of a kind: each timed alone (best of several runs), the worst of them kept.
TMoveRequest Slowest(std::vector<TMoveRequest> requests, std::uint16_t railPoints) {
  // With an empty list this would be returned unfilled, so RunWorst checks for that first.
  TMoveRequest worst;
  double worstNs = -1;
  for (auto& q : requests) {
    double best = 1e18;
    for (int rep = 0; rep < 5; ++rep) {
      const auto t0 = std::chrono::steady_clock::now();
      for (int k = 0; k < 20; ++k) mvRoutine(&q, railPoints);
      const auto t1 = std::chrono::steady_clock::now();
      // Each run is the mean of 20 calls, which dilutes the clock's own cost; the minimum of five
      // drops runs disturbed by other work. Means of 900, 850 and 2000 ns count as 850.
      best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / 20);
    }
    if (best > worstNs) {
      worstNs = best;
      worst = q;
    }
  }
  return worst;
}

void RunWorst(benchmark::State& state, std::vector<TMoveRequest> requests, std::uint16_t railPoints) {
  if (requests.empty()) {
    state.SkipWithError("no requests on this board");
    return;
  }
  // The choice is made before the timed loop and so is not part of the result, but it repeats each
  // time the library calls the function.
  TMoveRequest q = Slowest(std::move(requests), railPoints);
  for (auto _ : state) {
    mvRoutine(&q, railPoints);
    benchmark::DoNotOptimize(q.Result);
  }
  char label[96];
  std::snprintf(label, sizeof label, "%s, unit %d/%d to %d,%d, result %d", Board(), q.Side, q.Unit, q.Target.Col,
                q.Target.Row, q.Result);
  state.SetLabel(label);
}

void BM_mvRoutine_Land(benchmark::State& state) {
  SetUpBoard();
  RunSearches(state, LandRequests(), 0);
}
void BM_Dijkstra_Land(benchmark::State& state) {
  SetUpBoard();
  RunDijkstra(state, LandRequests(), LandOpen);
}
void BM_mvRoutine_Rail(benchmark::State& state) {
  SetUpBoard();
  RunSearches(state, RailRequests(), 10);
}
// The same rail requests searched without the cost bounds and dead ends: the search as plainly described.
void BM_mvRoutine_Rail_Unbounded(benchmark::State& state) {
  SetUpBoard();
  // This switch outlasts the call: it must be turned back on below, or later rail searches would
  // run unbounded as well. RunSearches returns normally even on an empty list, so the reset is
  // reached.
  SetRailSearchBounds(false);
  RunSearches(state, RailRequests(), 10);
  SetRailSearchBounds(true);
}
void BM_mvRoutine_Rail_Unbounded_Slowest(benchmark::State& state) {
  SetUpBoard();
  // The bounds are already off while the slowest request is chosen, so this can be another request
  // than the one BM_mvRoutine_Rail_Slowest times.
  SetRailSearchBounds(false);
  RunWorst(state, RailRequests(), 10);
  SetRailSearchBounds(true);
}
void BM_Dijkstra_Rail(benchmark::State& state) {
  SetUpBoard();
  RunDijkstra(state, RailRequests(), RailOpen);
}
void BM_mvRoutine_CommandTrace(benchmark::State& state) {
  SetUpBoard();
  RunSearches(state, CommandRequests(), 0);
}
void BM_Dijkstra_CommandTrace(benchmark::State& state) {
  SetUpBoard();
  RunDijkstra(state, CommandRequests(), TraceOpen);
}

void BM_mvRoutine_Land_Slowest(benchmark::State& state) {
  SetUpBoard();
  RunWorst(state, LandRequests(), 0);
}
void BM_mvRoutine_Rail_Slowest(benchmark::State& state) {
  SetUpBoard();
  RunWorst(state, RailRequests(), 10);
}
void BM_mvRoutine_CommandTrace_Slowest(benchmark::State& state) {
  SetUpBoard();
  RunWorst(state, CommandRequests(), 0);
}

// Control of every hex, both rail nets, sea supply and the supply of every unit of both sides.
void BM_FullSupplyAndControl(benchmark::State& state) {
  SetUpBoard();
  for (auto _ : state) {
    HexControlChk();
    CalcSideSupply(SideSoviet);
    CalcSideSupply(SideGerman);
    benchmark::DoNotOptimize(SupplyMap);
  }
  state.SetLabel(Board());
}
void BM_Dijkstra_WholeMapBothSides(benchmark::State& state) {
  SetUpBoard();
  for (auto _ : state) {
    benchmark::DoNotOptimize(DijkstraFromSources(SideSoviet));
    benchmark::DoNotOptimize(DijkstraFromSources(SideGerman));
  }
  state.SetLabel(Board());
}

BENCHMARK(BM_mvRoutine_Land);
BENCHMARK(BM_Dijkstra_Land);
BENCHMARK(BM_mvRoutine_Rail);
BENCHMARK(BM_mvRoutine_Rail_Unbounded);
BENCHMARK(BM_Dijkstra_Rail);
BENCHMARK(BM_mvRoutine_CommandTrace);
BENCHMARK(BM_Dijkstra_CommandTrace);
BENCHMARK(BM_mvRoutine_Land_Slowest);
BENCHMARK(BM_mvRoutine_Rail_Slowest);
BENCHMARK(BM_mvRoutine_Rail_Unbounded_Slowest);
BENCHMARK(BM_mvRoutine_CommandTrace_Slowest);
BENCHMARK(BM_FullSupplyAndControl);
BENCHMARK(BM_Dijkstra_WholeMapBothSides);

}  // namespace
