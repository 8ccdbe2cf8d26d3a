// The checks behind the movement and mobilization phases' destination clicks, on the campaign's
// opening positions: the whole check chain with the fewest-points rail search for the slowest rail
// request, beside one path search of it and a textbook Dijkstra of its cheapest rail path; and a supreme
// HQ's land, rail and sea fallback beside the same path searches made directly.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <queue>
#include <vector>

#include "model/HQCommand.h"
#include "model/HexGeometry.h"
#include "model/ModelState.h"
#include "model/MoveRules.h"
#include "model/PathSearch.h"
#include "model/UnitMove.h"
#include "phases/MoveChecks.h"
#include "tests/model/support/MoveRequests.h"
#include "tests/model/support/RealGame.h"

namespace {

THexRec& At(const THexPos& p) {
  return HexArray[p.Col][p.Row];
}

bool gReady = false;

bool SetUp() {
  static bool done = false;
  if (done) return gReady;
  done = true;
  setenv("MOSSGROVE_DATA_DIR", MG_DATA_DIR, 0);
  if (!mgtest::RealDataPresent() || !mgtest::SetUpRealGame(1941, SeasonSummer, true).empty()) return false;
  mgtest::SupplyAndControl();
  for (int s = 0; s < 2; ++s) SetMoveAllowances(s);
  PhasingSide = LocalSide = SideGerman;
  NonPhasingSide = OtherSide = SideSoviet;
  SideInfo[SideGerman].SupremeCmds = 3;
  gReady = true;
  return true;
}

// A destination click of a unit on the German railway, with the rail toggle down.
TMoveChoice RailClick(const TUnitRec& u, const THexPos& target) {
  TMoveChoice m;
  m.Unit = &u;
  m.Target = target;
  m.RailMode = true;
  TUnitChoice sel;
  SelectUnitCheck(&u, u.Side, &sel);
  m.StartZone = sel.StartZone;
  m.UsingSupreme = sel.UsingSupreme;
  return m;
}

double NsPerCall(const std::function<void()>& f, int calls) {
  double best = 1e18;
  for (int rep = 0; rep < 3; ++rep) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int k = 0; k < calls; ++k) f();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / calls);
  }
  return best;
}

// The rail click whose whole check chain takes longest among German units on the railway and the
// railway hexes 4 to 10 away that the chain accepts.
TMoveChoice SlowestRailClick() {
  TMoveChoice worst;
  double worstNs = -1;
  for (int i = 1; i <= SideInfo[SideGerman].UnitCount; ++i) {
    const TUnitRec& u = Units[SideGerman][i];
    if (u.Status != StatusOnMap || !IsOnMap(u.Hex) || u.HQActive || !(SupplyMap[u.Hex.Col][u.Hex.Row][1] & SupplyRail))
      continue;
    for (int c = 1; c <= MapCols; ++c)
      for (int r = 1; r <= MapRows; ++r) {
        const THexPos t{static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
        const int d = HexDistance(u.Hex, t);
        if (d < 4 || d > 10 || !(SupplyMap[c][r][1] & SupplyRail)) continue;
        TMoveChoice m = RailClick(u, t);
        if (MoveUnitToCheck(&m)) continue;
        const double ns = NsPerCall(
            [&] {
              TMoveChoice probe = RailClick(u, t);
              MoveUnitToCheck(&probe);
            },
            3);
        if (ns > worstNs) {
          worstNs = ns;
          worst = RailClick(u, t);
        }
      }
  }
  return worst;
}

// Dijkstra with a binary heap over the railway, cost 1 a step: the cheapest rail path's length.
int RailDijkstra(const THexPos& start, const THexPos& target, int side) {
  int dist[HexCols][HexRows];
  for (auto& col : dist)
    for (int& d : col) d = 1 << 20;
  using Item = std::pair<int, int>;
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
      const THexPos n = At(p).Neighbor[dir];
      if (!IsOnMap(n) || !(At(p).HexSide[dir] & HexsideRail) || !(SupplyMap[n.Col][n.Row][side] & SupplyRail)) continue;
      if (d + 1 < dist[n.Col][n.Row]) {
        dist[n.Col][n.Row] = d + 1;
        heap.push({d + 1, n.Col * 32 + n.Row});
      }
    }
  }
  return -1;
}

const TMoveChoice& Worst() {
  static const TMoveChoice worst = SlowestRailClick();
  return worst;
}

void BM_DestinationClick_SlowestRail(benchmark::State& state) {
  if (!SetUp()) return state.SkipWithError("the data files are not built");
  const TMoveChoice& w = Worst();
  if (!w.Unit) return state.SkipWithError("no rail click passes the checks");
  for (auto _ : state) {
    TMoveChoice m = RailClick(*w.Unit, w.Target);
    benchmark::DoNotOptimize(MoveUnitToCheck(&m));
  }
  const double dijkstra =
      NsPerCall([&] { benchmark::DoNotOptimize(RailDijkstra(w.Unit->Hex, w.Target, SideGerman)); }, 2000);
  const double click = NsPerCall(
      [&] {
        TMoveChoice m = RailClick(*w.Unit, w.Target);
        MoveUnitToCheck(&m);
      },
      200);
  state.counters["dijkstra_ns"] = dijkstra;
  state.counters["ratio_to_dijkstra"] = click / dijkstra;
  state.SetLabel("campaign start, slowest rail click");
}

void BM_mvRoutine_SlowestRailClick(benchmark::State& state) {
  if (!SetUp()) return state.SkipWithError("the data files are not built");
  const TMoveChoice& w = Worst();
  if (!w.Unit) return state.SkipWithError("no rail click passes the checks");
  TMoveRequest q = mgtest::RequestFor(*w.Unit, w.Target, MoveRail);
  for (auto _ : state) {
    mvRoutine(&q, 0);
    benchmark::DoNotOptimize(q.Result);
  }
}

void BM_Dijkstra_SlowestRailClick(benchmark::State& state) {
  if (!SetUp()) return state.SkipWithError("the data files are not built");
  const TMoveChoice& w = Worst();
  if (!w.Unit) return state.SkipWithError("no rail click passes the checks");
  for (auto _ : state) benchmark::DoNotOptimize(RailDijkstra(w.Unit->Hex, w.Target, SideGerman));
}

// OKH in Konigsberg, its points spent, to Tallinn: put on the German railway and in German hands with
// Leningrad (so zone 3 is German) but with no German line to it, so land and rail both fail and the
// sea move from the Baltic into the linked Gulf of Finland is what reaches.
TMobChoice SupremeFallback() {
  static bool made = false;
  if (!made) {
    made = true;
    TUnitRec& okh = Units[SideGerman][52];
    okh.HQActive = 1;
    okh.MovePoints = 0;
    for (int city : {9, CityLeningrad}) {
      const THexPos p = CityTable[city].Hex;
      At(p).Control = SideGerman;
      SupplyMap[p.Col][p.Row][SideGerman] |= SupplyRail;
    }
  }
  TMobChoice m;
  m.HQ = &Units[SideGerman][52];
  m.Target = CityTable[9].Hex;
  return m;
}

void BM_SupremeHQFallback(benchmark::State& state) {
  if (!SetUp()) return state.SkipWithError("the data files are not built");
  TMobChoice first = SupremeFallback();
  if (MobilizeHQToCheck(&first) || !first.Sea) return state.SkipWithError("the fallback does not end at sea");
  for (auto _ : state) {
    TMobChoice m = SupremeFallback();
    benchmark::DoNotOptimize(MobilizeHQToCheck(&m));
  }
  state.SetLabel("land, rail, then sea");
}

void BM_SupremeHQFallback_SearchesAlone(benchmark::State& state) {
  if (!SetUp()) return state.SkipWithError("the data files are not built");
  const TMobChoice m = SupremeFallback();
  for (auto _ : state) {
    TMoveRequest land = mgtest::RequestFor(*m.HQ, m.Target, MoveLand);
    mvRoutine(&land, 0);
    TMoveRequest rail = mgtest::RequestFor(*m.HQ, m.Target, MoveRail);
    mvRoutine(&rail, 0);
    benchmark::DoNotOptimize(land.Result + rail.Result);
  }
  state.SetLabel("the same land and rail searches");
}

}  // namespace

BENCHMARK(BM_DestinationClick_SlowestRail)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_mvRoutine_SlowestRailClick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dijkstra_SlowestRailClick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SupremeHQFallback)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SupremeHQFallback_SearchesAlone)->Unit(benchmark::kMicrosecond);
